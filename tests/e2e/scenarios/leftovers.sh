# What a box says against what the setup really did: verbs older setups wrote, a version-1.0 key
# that an upgrade could not move, an uninstall by a setup without payload, and an install that fails
# part-way. Each journey reads the whole box and then looks at the files and keys left.

KOVA_VERBS=('Directory\shell\Print' 'Drive\shell\Print' 'Directory\shell\Print with Filter...'
    'Drive\shell\Print with Filter...')

# The verbs an older setup wrote for DIRECTORY: the program's path without quotes, where the
# 64-bit Explorer reads them.
seed_older_verbs() {  # seed_older_verbs DIRECTORY
    local verb filtered
    for verb in "${KOVA_VERBS[@]}"; do
        filtered=''
        [[ $verb == *Filter* ]] && filtered=' mode=filtered'
        wine reg add "HKLM\\Software\\Classes\\$verb\\Command" /ve /d "$1\\KOVA.exe dir=\"%1\"$filtered" /f \
            /reg:64 >/dev/null 2>&1
    done
    wine reg add 'HKLM\Software\Classes\KOVA\DefaultIcon' /ve /d "$1\\KOVA.exe,0" /f /reg:64 >/dev/null 2>&1
}

# None of KOVA's verbs, its icon, its key or its list entry is left.
check_no_kova_keys() {
    local verb
    for verb in "${KOVA_VERBS[@]}"; do check "no verb $verb" reg_key_absent "HKCR\\$verb"; done
    check "no KOVA icon key" reg_key_absent 'HKCR\KOVA'
    check "no KOVA key" kova_key_absent
    check "no list entry" reg_key_absent 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KOVA' "$KOVA_VIEW"
}

# The names in a folder, one a line, folders with a closing slash: what a person sees in it.
folder_listing() {  # folder_listing UNIX-DIRECTORY
    (cd "$1" && ls -A | LC_ALL=C sort | while IFS= read -r name; do
        if [ -d "$name" ]; then echo "$name/"; else echo "$name"; fi
    done)
}

# An older installation whose verbs start KOVA.exe unquoted: the upgrade's refresh writes them as
# today's, and Uninstall then removes every verb and the icon, so none is left pointing at a deleted
# KOVA.exe.
scenario_journey_upgrade_rewrites_older_verbs_and_uninstall_removes_them() {
    local dir='C:\KOVA Old' verb
    mkdir -p "$DRIVE_C/KOVA Old"
    echo "old program" >"$DRIVE_C/KOVA Old/KOVA.exe"
    seed_config 1.0c "$dir"
    seed_older_verbs "$dir"
    start_setup "$JOURNEY_SETUP"
    check_equal "the box names both versions" \
        "An older version (1.0c) of KOVA has been found on your system; it has been upgraded to version $KOVA_VERSION." \
        "$(answer_box "Upgraded" $IDOK)"
    check "the dialog follows" driver wait-window "$DIALOG_TITLE" 30
    for verb in 'Directory\shell\Print' 'Drive\shell\Print'; do
        check_equal "[$verb] rewritten with the program quoted" "\"$dir\\KOVA.exe\" dir=\"%1\"" \
            "$(reg_value "HKCR\\$verb\\Command" "")"
    done
    click_control "$DIALOG_TITLE" $IDC_UNINSTALL
    check_equal "the uninstall box" "$(string_text IDS_UNINSTALLED "$dir")" "$(answer_box "Success" $IDNO)"
    wait_setup 30
    check_equal "exit code after Uninstall" 0 "$SETUP_EXIT"
    check_no_kova_keys
    check_equal "only the kept Setup.exe is left" "Setup.exe" "$(folder_listing "$DRIVE_C/KOVA Old")"
}

# The same verbs, met by an Uninstall without a refresh between (the settings are current): they
# start KOVA.exe of the installed directory, so they are KOVA's and go.
scenario_journey_uninstall_removes_the_verbs_older_setups_wrote() {
    local dir='C:\KOVA Old'
    mkdir -p "$DRIVE_C/KOVA Old"
    echo "program" >"$DRIVE_C/KOVA Old/KOVA.exe"
    seed_config "$KOVA_VERSION" "$dir"
    seed_older_verbs "$dir"
    open_setup "$JOURNEY_SETUP" || return
    click_control "$DIALOG_TITLE" $IDC_UNINSTALL
    check_equal "the uninstall box" "$(string_text IDS_UNINSTALLED "$dir")" "$(answer_box "Success" $IDNO)"
    wait_setup 30
    check_no_kova_keys
    check "KOVA.exe is gone" test ! -e "$DRIVE_C/KOVA Old/KOVA.exe"
}

# A version-1.0 key whose settings the upgrade cannot read stays beside KOVA's settings; at each
# start the upgrade says so. Uninstall removes it with the rest instead of stopping at it after the
# files are gone.
scenario_journey_uninstall_removes_a_version_one_key_the_upgrade_left() {
    local dir='C:\KOVA One'
    mkdir -p "$DRIVE_C/KOVA One"
    install_to_typed_directory "$JOURNEY_SETUP" "$dir" || return
    wine reg add 'HKLM\Software\KOVA\1.0' /v Settings /t REG_SZ /d 'not binary' /f "$KOVA_VIEW" >/dev/null 2>&1
    start_setup "$JOURNEY_SETUP"
    check_equal "the upgrade cannot read the old settings" "$(string_text IDS_PREVIOUS_INSTALL_TROUBLE)" \
        "$(answer_box "Unable to query settings key!" $IDOK)"
    check "the dialog follows" driver wait-window "$DIALOG_TITLE" 30
    click_control "$DIALOG_TITLE" $IDC_UNINSTALL
    check_equal "the uninstall box" "$(string_text IDS_UNINSTALLED "$dir")" "$(answer_box "Success" $IDNO)"
    wait_setup 30
    check_equal "exit code after Uninstall" 0 "$SETUP_EXIT"
    check "the version-1.0 key is gone" reg_key_absent 'HKLM\Software\KOVA\1.0' "$KOVA_VIEW"
    check_no_kova_keys
    check_equal "only the kept Setup.exe is left" "Setup.exe" "$(folder_listing "$DRIVE_C/KOVA One")"
}

# A setup without payload takes the names of the files from the Setup.exe kept in the directory.
# Where that copy is gone too, the box says which files are left and the settings stay, with the
# record of the removal; a setup that carries the files then finishes it at its start.
scenario_journey_uninstall_without_payload() {
    local dir='C:\KOVA Bare' downloads
    downloads=$(downloads_folder)
    cp "$JOURNEY_IMAGE" "$downloads/setup-bare.exe"
    install_to_typed_directory "$JOURNEY_SETUP" "$dir" || return
    open_setup "$downloads/setup-bare.exe" || return
    click_control "$DIALOG_TITLE" $IDC_UNINSTALL
    check_equal "the kept copy names the files: the uninstall box" "$(string_text IDS_UNINSTALLED "$dir")" \
        "$(answer_box "Success" $IDNO)"
    wait_setup 30
    check_no_kova_keys
    check_equal "only the kept Setup.exe is left" "Setup.exe" "$(folder_listing "$DRIVE_C/KOVA Bare")"

    install_to_typed_directory "$JOURNEY_SETUP" "$dir" || return
    rm "$DRIVE_C/KOVA Bare/Setup.exe"
    open_setup "$downloads/setup-bare.exe" || return
    click_control "$DIALOG_TITLE" $IDC_UNINSTALL
    check_equal "the box says the files are left and who finishes the removal" \
        "KOVA's Print commands and its entry in the list of installed programs were removed, but its files in \"$dir\" were left in place: this SETUP carries no KOVA files, and no copy of SETUP there names them. KOVA's settings are kept, so that a SETUP that carries KOVA's files finishes the removal when it starts." \
        "$(answer_box "Error" $IDOK)"
    wait_setup 30
    check_equal "the files stay" "$(printf 'KOVA.cnt\nKOVA.exe\nKOVA.hlp')" "$(folder_listing "$DRIVE_C/KOVA Bare")"
    check_equal "the settings stay" "$dir" "$(config_field "$(config_hex)" installationDirectory)"
    check_equal "the removal is recorded as under way" 0x3 \
        "$(reg_value 'HKLM\Software\KOVA' Unfinished "$KOVA_VIEW")"

    start_setup "$JOURNEY_SETUP"
    check_equal "a setup with payload says it completes the removal" \
        "The last removal of KOVA on this computer did not finish. SETUP will now complete it." \
        "$(answer_box "KOVA Installer" $IDOK)"
    check_equal "then the uninstall box" "$(string_text IDS_UNINSTALLED "$dir")" "$(answer_box "Success" $IDNO)"
    wait_setup 30
    check_no_kova_keys
    check "the folder is empty" test -z "$(folder_listing "$DRIVE_C/KOVA Bare")"
}

# A folder named KOVA.cnt stands where the install's last payload file goes: the install fails
# part-way, says so by the cause that fits, and takes back the files and folders it made, the
# verbs and the settings. Only the folder that was there before is left.
scenario_journey_install_with_a_folder_in_the_way_leaves_nothing() {
    local dir='C:\KOVA Blocked\KOVA'
    mkdir -p "$DRIVE_C/KOVA Blocked/KOVA/KOVA.cnt"
    open_setup "$JOURNEY_SETUP" || return
    click_tab 3
    retype $IDC_INSTALLATION_DIRECTORY "$dir"
    click_control "$DIALOG_TITLE" $IDC_INSTALL
    check_equal "the box names the file and its cause" \
        "Error: the file \"$dir\\KOVA.cnt\" could not be written; a file or folder of that name is in the way, or in use. KOVA NOT installed!" \
        "$(answer_box "Installation Fatal Error" $IDOK 60)"
    wait_setup 30
    check_equal "exit code" 0 "$SETUP_EXIT"
    check_equal "only the folder in the way is left" "KOVA.cnt/" "$(folder_listing "$DRIVE_C/KOVA Blocked/KOVA")"
    check_no_kova_keys
}

# A small drive D: that fills up while KOVA.hlp is written: the install fails part-way, says the
# disk may be full, and takes back all it did: D:\KOVA, the folder it made, is gone with its files.
scenario_journey_install_onto_a_drive_that_fills_up_leaves_nothing() {
    local small="$SCENARIO_WORK/small-drive" help="$SCENARIO_WORK/KOVA.hlp" setup="$SCENARIO_WORK/Setup.exe"
    mkdir -p "$small"
    if ! mount -t tmpfs -o size=2m tmpfs "$small" 2>/dev/null; then
        fail "a small drive needs a tmpfs mount, which this host refuses"
        return
    fi
    head -c $((3 * 1048576)) /dev/urandom >"$help"
    "$ROOT/build/release/setup-pack" build --image "$JOURNEY_IMAGE" --out "$setup" \
        "$E2E_BUILD/KOVA.exe" "$help" "$ROOT/payload/KOVA.cnt" >/dev/null
    ln -sfn "$small" "$WINEPREFIX/dosdevices/d:"
    open_setup "$setup" || { umount "$small"; return; }
    click_tab 3
    retype $IDC_INSTALLATION_DIRECTORY 'D:\KOVA'
    click_control "$DIALOG_TITLE" $IDC_INSTALL
    check_equal "the box says the disk may be full" \
        "Error: the file \"D:\\KOVA\\KOVA.hlp\" could not be written; the disk may be full. KOVA NOT installed!" \
        "$(answer_box "Installation Fatal Error" $IDOK 60)"
    wait_setup 30
    check_equal "exit code" 0 "$SETUP_EXIT"
    check_equal "the drive is empty again" "" "$(folder_listing "$small")"
    check_no_kova_keys
    e2e_end_prefix
    umount "$small"
}
