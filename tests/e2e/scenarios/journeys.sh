# Journeys as a person makes them: real pointer clicks and keys on the scenario's display, and the
# driver only to read what the screen shows.

CHOOSER="Choose a directory to install to"

scenario_journey_change_opens_a_subfolder_and_installs_there() {
    open_setup "$JOURNEY_SETUP" || return
    click_tab 3
    local start
    start=$(control_text "$DIALOG_TITLE" $IDC_INSTALLATION_DIRECTORY)
    local start_unix
    start_unix=$(winepath -u "$start" 2>/dev/null)
    mkdir -p "$start_unix/KOVA Tools"
    click_control "$DIALOG_TITLE" $IDC_CHANGE_DIRECTORY
    check "the chooser opens" driver wait-window "$CHOOSER" 30
    driver settle "$CHOOSER"
    control_reads "its button reads Install" "$CHOOSER" $IDOK Install
    screenshot journey-chooser-open
    click_list_item "$CHOOSER" "KOVA Tools" 2
    control_reads "after opening a subfolder the button still reads Install" "$CHOOSER" $IDOK Install
    screenshot journey-chooser-subfolder
    click_control "$CHOOSER" $IDOK
    check "Install closes the chooser" driver wait-gone "$CHOOSER" 10
    control_reads "the directory field shows the opened subfolder" "$DIALOG_TITLE" $IDC_INSTALLATION_DIRECTORY "$start\\KOVA Tools"
    screenshot journey-chooser-chosen
    install_and_confirm
    for file in KOVA.exe KOVA.hlp KOVA.cnt Setup.exe; do
        check "$file landed in the chosen folder" test -f "$start_unix/KOVA Tools/$file"
    done
    check_equal "the stored directory is the chosen folder" "$start\\KOVA Tools" \
        "$(config_field "$(config_hex)" installationDirectory)"
}

# A directory typed into the field survives Change: the chooser opens at the nearest existing folder
# of what was typed, Cancel leaves the field exactly as typed, and a subfolder opened there and
# confirmed with Install replaces it.
scenario_journey_typed_directory_survives_change() {
    mkdir -p "$DRIVE_C/Tools/Sub"
    open_setup "$JOURNEY_SETUP" || return
    click_tab 3
    local typed='C:\Tools\KOVA New'
    click_control "$DIALOG_TITLE" $IDC_INSTALLATION_DIRECTORY
    press End shift+Home
    type_text "$typed"
    control_reads "the field shows what was typed" "$DIALOG_TITLE" $IDC_INSTALLATION_DIRECTORY "$typed"

    click_control "$DIALOG_TITLE" $IDC_CHANGE_DIRECTORY
    check "the chooser opens" driver wait-window "$CHOOSER" 30
    driver settle "$CHOOSER"
    check "it opens at C:\Tools, the nearest existing folder of the typed one" driver list-item "$CHOOSER" Sub
    screenshot journey-chooser-at-typed-folder
    click_control "$CHOOSER" $IDCANCEL
    check "Cancel closes the chooser" driver wait-gone "$CHOOSER" 10
    control_reads "after Cancel the field is exactly as typed" "$DIALOG_TITLE" $IDC_INSTALLATION_DIRECTORY "$typed"

    click_control "$DIALOG_TITLE" $IDC_CHANGE_DIRECTORY
    check "the chooser opens again" driver wait-window "$CHOOSER" 30
    driver settle "$CHOOSER"
    click_list_item "$CHOOSER" Sub 2
    click_control "$CHOOSER" $IDOK
    check "Install closes the chooser" driver wait-gone "$CHOOSER" 10
    control_reads "the field shows the opened subfolder" "$DIALOG_TITLE" $IDC_INSTALLATION_DIRECTORY 'C:\Tools\Sub'
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup 30
}

# A first install with the defaults, from PROGRAM; sets DEFAULT_DIR and DEFAULT_DIR_UNIX. With
# SHOT, the dialog is saved as a screenshot before Install is pressed.
install_with_defaults() {  # install_with_defaults PROGRAM [SHOT]
    open_setup "$1" || return 1
    DEFAULT_DIR=$(default_directory)
    DEFAULT_DIR_UNIX=$(winepath -u "$DEFAULT_DIR" 2>/dev/null)
    [ -n "${2:-}" ] && screenshot "$2"
    install_and_confirm
}

# A setup saved in the Downloads folder and installed with the defaults, checked as the 64-bit
# system it runs on sees the result: the files, the verbs as the 64-bit Explorer reads them, KOVA's
# key and its entry in the list of installed programs in the registry view of programs of the
# setup's own kind (the 32-bit one for the shipped setup) and in no other.
scenario_journey_install_from_downloads() {
    local downloads other_view=/reg:32 entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KOVA'
    [ "$KOVA_VIEW" = /reg:32 ] && other_view=/reg:64
    downloads=$(downloads_folder)
    cp "$JOURNEY_SETUP" "$downloads/Setup.exe"
    install_with_defaults "$downloads/Setup.exe" journey-install-from-downloads || return
    check "KOVA.exe installed" cmp -s "$E2E_BUILD/KOVA.exe" "$DEFAULT_DIR_UNIX/KOVA.exe"
    for file in KOVA.hlp KOVA.cnt; do check "$file installed" cmp -s "$ROOT/payload/$file" "$DEFAULT_DIR_UNIX/$file"; done
    check "the copy of Setup.exe is whole" cmp -s "$JOURNEY_SETUP" "$DEFAULT_DIR_UNIX/Setup.exe"

    local program="$DEFAULT_DIR\\KOVA.exe" kind
    for kind in Directory Drive; do
        check_equal "[$kind] the Print verb, as the 64-bit Explorer reads it" "\"$program\" dir=\"%1\"" \
            "$(reg_value "HKCR\\$kind\\shell\\Print\\Command" "")"
        check_equal "[$kind] the Print with Filter verb, as the 64-bit Explorer reads it" \
            "\"$program\" dir=\"%1\" mode=filtered" "$(reg_value "HKCR\\$kind\\shell\\Print with Filter...\\Command" "")"
    done
    check_equal "the icon, as the 64-bit Explorer reads it" "$program,0" "$(reg_value 'HKCR\KOVA\DefaultIcon' "")"

    check_equal "KOVA's key holds the installed version, in the view of KOVA.exe" "$KOVA_VERSION" \
        "$(config_field "$(config_hex)" version)"
    check "KOVA's key is in no other view" reg_key_absent 'HKLM\Software\KOVA' "$other_view"
    check_contains "Wine's list of installed programs shows KOVA" "KOVA|||KOVA" "$(wine uninstaller --list | tr -d '\r')"
    check_equal "the entry's command is the kept Setup.exe, quoted" "\"$DEFAULT_DIR\\Setup.exe\"" \
        "$(reg_value "$entry" UninstallString "$KOVA_VIEW")"
    check "the entry is in no other view" reg_key_absent "$entry" "$other_view"
}

# Installs with the directory typed on the Installation page (INSTALLED_DIR, INSTALLED_DIR_UNIX).
install_to_typed_directory() {  # install_to_typed_directory PROGRAM DIRECTORY
    open_setup "$1" || return 1
    click_tab 3
    retype $IDC_INSTALLATION_DIRECTORY "$2"
    INSTALLED_DIR=$2
    INSTALLED_DIR_UNIX=$(winepath -u "$2" 2>/dev/null)
    install_and_confirm
}

# A setup saved in a Downloads folder, with a program named explorer.exe saved beside it and in
# the current directory: Uninstall answering Yes opens the directory in the real Explorer, and
# neither planted program ever runs.
scenario_journey_uninstall_yes_opens_explorer_never_a_planted_one() {
    local downloads elsewhere="$DRIVE_C/Work"
    downloads=$(downloads_folder)
    mkdir -p "$elsewhere"
    cp "$JOURNEY_SETUP" "$downloads/Setup.exe"
    cp "$E2E_BUILD/planted-program.exe" "$downloads/explorer.exe"
    cp "$E2E_BUILD/planted-program.exe" "$elsewhere/explorer.exe"
    install_to_typed_directory "$downloads/Setup.exe" 'C:\Program Files\KOVA' || return
    (cd "$elsewhere" && exec wine 'C:\users\root\Downloads\Setup.exe') >/dev/null 2>&1 &
    SETUP_PID=$!
    driver wait-window "$DIALOG_TITLE" 30 || { fail "the setup dialog did not appear"; return; }
    click_control "$DIALOG_TITLE" $IDC_UNINSTALL
    answer_box "Success" $IDYES >/dev/null
    wait_setup 30
    check "Explorer shows the installation directory" driver wait-window "$(basename "$INSTALLED_DIR_UNIX")" 20
    screenshot journey-uninstall-explorer
    check "the explorer.exe beside Setup.exe never ran" test ! -e "$downloads/planted-ran.txt"
    check "the explorer.exe in the current directory never ran" test ! -e "$elsewhere/planted-ran.txt"
}

# Installed at the root of a drive (D:, mapped to a host folder): the uninstall names the Setup.exe
# left there and does not offer the drive for deleting.
scenario_journey_uninstall_from_a_drive_root_names_the_setup_left_there() {
    local root="$SCENARIO_WORK/drive-d"
    rm -rf "$root"
    mkdir -p "$root"
    ln -sfn "$root" "$WINEPREFIX/dosdevices/d:"
    open_setup "$JOURNEY_SETUP" || return
    click_tab 3
    click_control "$DIALOG_TITLE" $IDC_INSTALLATION_DIRECTORY
    press End shift+Home
    type_text 'D:\'
    install_and_confirm
    check "KOVA.exe landed at the root of D:" test -f "$root/KOVA.exe"
    local before
    before=$(driver windows | sort)
    uninstall_from_shell_folder "$JOURNEY_SETUP" 'D:\'
    sleep 3  # an Explorer window, were one started, shows within this time
    check_equal "no window opens" "" "$(comm -13 <(echo "$before") <(driver windows | sort))"
    check "KOVA.exe is gone" test ! -e "$root/KOVA.exe"
    check "Setup.exe stays to be deleted by hand" test -f "$root/Setup.exe"
}

# After an uninstall, the copy it left in the directory installs again with the defaults. The
# default directory is the Programs folder of all users: the uninstall names the copy left there
# and does not offer that folder for deleting.
scenario_journey_reinstall_from_the_kept_copy() {
    install_with_defaults "$JOURNEY_SETUP" || return
    uninstall_from_shell_folder "$JOURNEY_SETUP" "$DEFAULT_DIR"
    check "the copy stays in the directory" test -f "$DEFAULT_DIR_UNIX/Setup.exe"
    install_with_defaults "$DEFAULT_DIR_UNIX/Setup.exe" journey-reinstall-from-kept-copy
    check "KOVA.exe installed again" test -f "$DEFAULT_DIR_UNIX/KOVA.exe"
    check "the copy is still whole" cmp -s "$JOURNEY_SETUP" "$DEFAULT_DIR_UNIX/Setup.exe"
    check_equal "the Print verb is registered" "\"$DEFAULT_DIR\\KOVA.exe\" dir=\"%1\"" \
        "$(reg_value 'HKCR\Directory\shell\Print\Command' "")"
    check_equal "the configuration is stored" "$KOVA_VERSION" "$(config_field "$(config_hex)" version)"
}

# An older installation upgraded by the copy of Setup.exe in its own directory.
scenario_journey_upgrade_started_from_the_installed_copy() {
    local old="$DRIVE_C/KOVA Old"
    mkdir -p "$old"
    cp "$JOURNEY_SETUP" "$old/Setup.exe"
    echo "old program" >"$old/KOVA.exe"
    seed_config 1.0c 'C:\KOVA Old'
    start_setup "$old/Setup.exe"
    check_equal "the upgrade box" "An older version (1.0c) of KOVA has been found on your system; it has been upgraded to version $KOVA_VERSION." \
        "$(answer_box "Upgraded" $IDOK)"
    check "the dialog follows" driver wait-window "$DIALOG_TITLE" 30
    control_reads "button 1 reads Update" "$DIALOG_TITLE" $IDC_INSTALL Update
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
    check_equal "exit code" 0 "$SETUP_EXIT"
    check "KOVA.exe refreshed" cmp -s "$E2E_BUILD/KOVA.exe" "$old/KOVA.exe"
    check "the copy is whole" cmp -s "$JOURNEY_SETUP" "$old/Setup.exe"
    check_equal "config holds the current version" "$KOVA_VERSION" "$(config_field "$(config_hex)" version)"
}

# A refresh that fails (KOVA.exe held open by another program) keeps the older version stored;
# the next start, with the file free, completes the upgrade.
scenario_journey_failed_upgrade_is_completed_by_the_next_start() {
    local old="$DRIVE_C/KOVA Old"
    mkdir -p "$old"
    echo "old program" >"$old/KOVA.exe"
    seed_config 1.0c 'C:\KOVA Old'
    # The program holding the file is ended below, as a person closes it before the next start.
    check "the old KOVA.exe is held open" start_holder hold 'C:\KOVA Old\KOVA.exe'
    start_setup "$JOURNEY_SETUP"
    check_equal "the box names the file and the retry" \
        'Error: the file "C:\KOVA Old\KOVA.exe" could not be written; it may be in use, the disk may be full or the folder may be protected. KOVA NOT upgraded! The upgrade will be tried again the next time SETUP starts.' \
        "$(answer_box "Installation Fatal Error" $IDOK 30 journey-upgrade-refresh-failed)"
    check_equal "the settings are put back and the dialog follows" \
        "The upgrade was not completed; SETUP tries again at its next start. Its dialog follows, where KOVA can be uninstalled." \
        "$(answer_box "KOVA Installer" $IDOK)"
    check "the dialog follows, with Uninstall" driver wait-window "$DIALOG_TITLE" 30
    control_shown "Uninstall is offered" "$DIALOG_TITLE" $IDC_UNINSTALL
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup 30
    check_equal "exit code after Cancel" 0 "$SETUP_EXIT"
    check_equal "the older version stays stored" 1.0c "$(config_field "$(config_hex)" version)"
    kill "$HOLDER_PID"
    wait "$HOLDER_PID"

    start_setup "$JOURNEY_SETUP"
    answer_box "Upgraded" $IDOK >/dev/null
    check "the dialog follows" driver wait-window "$DIALOG_TITLE" 30
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
    check "KOVA.exe refreshed" cmp -s "$E2E_BUILD/KOVA.exe" "$old/KOVA.exe"
    check_equal "the current version is stored" "$KOVA_VERSION" "$(config_field "$(config_hex)" version)"
}

# A setup downloaded into a folder named in another script finds its own file and installs.
scenario_journey_setup_in_a_folder_named_outside_ascii_installs() {
    local folder
    folder="$(downloads_folder)/DL-日本"
    mkdir -p "$folder"
    cp "$JOURNEY_SETUP" "$folder/Setup.exe"
    install_with_defaults "$folder/Setup.exe" journey-non-ascii-folder || return
    for file in KOVA.exe KOVA.hlp KOVA.cnt; do check "$file installed" test -f "$DEFAULT_DIR_UNIX/$file"; done
    check "the copy of Setup.exe is whole" cmp -s "$JOURNEY_SETUP" "$DEFAULT_DIR_UNIX/Setup.exe"
}

# A setup far larger than the free address space of a 32-bit process (1.5 GiB), saved in a
# Downloads folder: installed with the defaults, every byte lands where it belongs, and the setup's
# peak resident memory stays far below the file's size (a 64-bit process could map the whole file:
# the peak shows that it reads through its window instead). The large body repeats a random block
# whose length is no power of two, so a body read from the wrong place would not go unnoticed.
scenario_journey_setup_of_one_and_a_half_gib_installs() {
    local built="$SCENARIO_WORK/large" downloads
    mkdir -p "$built"
    /usr/bin/python3 - "$built/KOVA.dat" <<'PY'
import os, sys
block = os.urandom(1_000_003)
with open(sys.argv[1], "wb") as out:
    for _ in range(1610):
        out.write(block)
PY
    downloads=$(downloads_folder)
    local INSTALL_SECONDS=240
    check "setup-pack builds the large setup" "$ROOT/build/release/setup-pack" build --image "$JOURNEY_IMAGE" \
        --out "$downloads/Setup.exe" "$ROOT/payload/KOVA.hlp" "$built/KOVA.dat" "$ROOT/payload/KOVA.cnt"
    install_with_defaults "$downloads/Setup.exe" || return
    check "the setup's peak resident memory ($SETUP_PEAK_KIB KiB) is under 256 MiB" \
        test "${SETUP_PEAK_KIB:-999999999}" -lt 262144
    check "KOVA.dat installed whole" cmp -s "$built/KOVA.dat" "$DEFAULT_DIR_UNIX/KOVA.dat"
    check "KOVA.cnt, after it, installed" cmp -s "$ROOT/payload/KOVA.cnt" "$DEFAULT_DIR_UNIX/KOVA.cnt"
    check "the copy of Setup.exe is whole" cmp -s "$downloads/Setup.exe" "$DEFAULT_DIR_UNIX/Setup.exe"
    # Six gigabytes are not kept for inspection.
    rm -rf "$built" "$downloads/Setup.exe" "$DEFAULT_DIR_UNIX/KOVA.dat" "$DEFAULT_DIR_UNIX/Setup.exe"
}

# KOVA in Windows' list of installed programs, as a client we did not write reads it: Wine's own
# "Add/Remove Programs" (uninstaller, and the control panel's appwiz.cpl), which reads the Uninstall
# keys of both registry views as Windows' list does. Removed from there, as a user removes programs:
# the list starts the entry's command, with no current directory of ours.
scenario_journey_remove_kova_from_the_list_of_installed_programs() {
    local downloads entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KOVA'
    downloads=$(downloads_folder)
    cp "$JOURNEY_SETUP" "$downloads/Setup.exe"
    install_to_typed_directory "$downloads/Setup.exe" 'C:\Program Files\KOVA' || return
    check_contains "Wine's list of installed programs shows KOVA" "KOVA|||KOVA" "$(wine uninstaller --list | tr -d '\r')"
    check_equal "the entry names the version" "$KOVA_VERSION" "$(reg_value "$entry" DisplayVersion "$KOVA_VIEW")"
    check_equal "the entry's command is the kept Setup.exe, quoted" "\"$INSTALLED_DIR\\Setup.exe\"" \
        "$(reg_value "$entry" UninstallString "$KOVA_VIEW")"

    (cd / && exec wine control appwiz.cpl) >/dev/null 2>&1 &
    if check "the control panel's list opens" driver wait-window "Add/Remove Programs" 30; then
        screenshot journey-installed-programs-list
        close_box "Add/Remove Programs"
        check "the list closes" driver wait-gone "Add/Remove Programs" 10
    fi

    (cd / && exec wine uninstaller --remove KOVA) >/dev/null 2>&1 &
    SETUP_PID=$!
    driver wait-window "$DIALOG_TITLE" 30 || { fail "the setup dialog did not appear from the list"; return; }
    click_control "$DIALOG_TITLE" $IDC_UNINSTALL
    check_equal "the uninstall box names the directory" "$(string_text IDS_UNINSTALLED "$INSTALLED_DIR")" \
        "$(answer_box "Success" $IDYES)"
    wait_setup 30
    check "Explorer shows the installation directory" driver wait-window "$(basename "$INSTALLED_DIR_UNIX")" 20
    check "KOVA is gone from Wine's list" bash -c "! wine uninstaller --list | grep -q 'KOVA|||'"
    check "the entry is gone" reg_key_absent "$entry" "$KOVA_VIEW"
    check "KOVA's key is gone" kova_key_absent
    for key in 'HKCR\Directory\shell\Print' 'HKCR\Drive\shell\Print' 'HKCR\Directory\shell\Print with Filter...' \
        'HKCR\Drive\shell\Print with Filter...'; do
        check "$key is gone, as the 64-bit Explorer reads it" reg_key_absent "$key"
    done
    for file in KOVA.exe KOVA.hlp KOVA.cnt; do check "$file removed" test ! -e "$INSTALLED_DIR_UNIX/$file"; done
}

# A second setup started while one runs brings the running one to the front and ends at once, with
# exit code 0 and nothing written; the running one then installs as usual.
scenario_journey_a_second_setup_brings_the_running_one_to_the_front() {
    open_setup "$JOURNEY_SETUP" || return
    local first=$SETUP_PID
    (cd / && exec wine notepad) >/dev/null 2>&1 &
    local notepad=$!
    check "Notepad opens" driver wait-window "Untitled - Notepad" 30
    check_equal "Notepad is in front" "Untitled - Notepad" "$(driver foreground)"
    start_setup "$JOURNEY_SETUP"
    wait_setup 30
    check_equal "the second setup ends at once with exit code 0" 0 "$SETUP_EXIT"
    check_equal "the running setup's dialog is in front" "$DIALOG_TITLE" "$(driver foreground)"
    check_equal "one setup dialog is open" 1 "$(driver windows | grep -cxF "$DIALOG_TITLE")"
    check "nothing was stored" kova_key_absent
    screenshot journey-second-setup-brings-the-first-to-the-front
    SETUP_PID=$first
    install_and_confirm
    kill "$notepad" 2>/dev/null
}

# Any program may take the name of the setup's mutex first. With no setup dialog to bring to the
# front, the setup says that another SETUP holds its place and ends with 1, never with a silent 0.
scenario_journey_a_program_holding_the_setups_place_is_reported() {
    check "a program holds the setup's mutex" start_holder hold-mutex 'Global\KOVA Setup'
    start_setup "$JOURNEY_SETUP"
    check_equal "the box says another SETUP holds its place" "$(string_text IDS_SETUP_ALREADY_RUNNING)" \
        "$(answer_box "KOVA Installer" $IDOK 60 journey-setup-place-held)"
    wait_setup 30
    check_equal "the setup ends with 1" 1 "$SETUP_EXIT"
    check "no setup dialog opened" no_window_within "$DIALOG_TITLE" 1
    check "nothing was stored" kova_key_absent
    kill "$HOLDER_PID"
    wait "$HOLDER_PID"
}

# Every label fits its tab, selected or not: no letter of "Requirements" is cut at its tab's edges.
scenario_journey_tab_labels_fit_their_tabs() {
    open_setup "$JOURNEY_SETUP" || return
    local page index left right
    for page in 0 3 2 1; do
        click_tab "$page"
        while read -r index left right; do
            log "page $page: label $index keeps $left px left and $right px right of its tab"
            check "[page $page] label $index clear of its tab's left edge" test "$left" -ge 3
            check "[page $page] label $index clear of its tab's right edge" test "$right" -ge 3
        done < <(label_gaps)
    done
    screenshot journey-tab-labels
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
}

# A program that is no setup holds the setup's mutex and shows a window of the dialog's class under
# the setup's caption: the setup hands it neither the foreground nor a silent exit code 0, but says
# that another SETUP holds its place and ends with 1.
scenario_journey_a_window_under_the_setups_caption_is_not_handed_the_foreground() {
    check "a program holds the mutex and a window under the setup's caption" \
        start_holder hold-setup-window "$DIALOG_TITLE"
    start_setup "$JOURNEY_SETUP"
    check_equal "the box says another SETUP holds its place" "$(string_text IDS_SETUP_ALREADY_RUNNING)" \
        "$(answer_box "KOVA Installer" $IDOK 60 journey-setup-caption-held)"
    wait_setup 30
    check_equal "the setup ends with 1" 1 "$SETUP_EXIT"
    check "nothing was stored" kova_key_absent
    kill "$HOLDER_PID"
    wait "$HOLDER_PID"
}
