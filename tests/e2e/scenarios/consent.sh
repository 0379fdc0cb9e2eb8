# What the administrator consented to is what gets installed: a setup started from a Downloads
# folder cannot be renamed away while it runs, and one whose path comes to name another file (moved
# on the host, where Windows' sharing rules do not reach) still installs its own payload.

scenario_journey_setup_replaced_after_start_installs_what_was_started() {
    local downloads swapped="$SCENARIO_WORK/swapped"
    downloads=$(downloads_folder)
    mkdir -p "$swapped"
    printf 'help of another setup' >"$swapped/KOVA.hlp"
    check "setup-pack builds the other setup" "$ROOT/build/release/setup-pack" build --image "$JOURNEY_IMAGE" \
        --out "$swapped/Setup.exe" "$E2E_BUILD/KOVA.exe" "$swapped/KOVA.hlp" "$ROOT/payload/KOVA.cnt"
    cp "$JOURNEY_SETUP" "$downloads/Setup.exe"
    open_setup "$downloads/Setup.exe" || return
    DEFAULT_DIR=$(default_directory)
    DEFAULT_DIR_UNIX=$(winepath -u "$DEFAULT_DIR" 2>/dev/null)

    # Another program of the same user renames the running setup to put its own in its place.
    wine cmd /c ren 'C:\users\root\Downloads\Setup.exe' Setup-renamed.exe >/dev/null 2>&1
    check "the running setup cannot be renamed" test -f "$downloads/Setup.exe" -a ! -e "$downloads/Setup-renamed.exe"
    mv "$downloads/Setup.exe" "$downloads/Setup-moved.exe"
    cp "$swapped/Setup.exe" "$downloads/Setup.exe"

    install_and_confirm
    check "KOVA.hlp is the one of the setup that was started" cmp -s "$ROOT/payload/KOVA.hlp" "$DEFAULT_DIR_UNIX/KOVA.hlp"
    check "the kept Setup.exe is the one that was started" cmp -s "$JOURNEY_SETUP" "$DEFAULT_DIR_UNIX/Setup.exe"
}

# Between the start of the setup and the moment it keeps its own file open, another program could put
# a copy at its path: the setup's check keeps only the very file its image was mapped from, never a
# copy with the same bytes, the same image with another archive, or one byte of code changed.
scenario_own_file_check_keeps_only_the_file_the_image_was_mapped_from() {
    local out
    out=$(cd "$DRIVE_C" && wine "$E2E_BUILD/own-file-probe.exe" 2>/dev/null | tr -d '\r')
    check_equal "the own-file check's verdicts" "own: kept
copy: refused
archive: refused
code: refused" "$out"
}

# A user who can write the installation folder before the install plants a second name of a file
# of his choice (a hard link) at the partial file's name, ~KOVA.cnt: the elevated install deletes
# that name and writes a new file, so the linked file keeps its bytes and KOVA.cnt is KOVA's.
scenario_journey_hard_link_at_a_partial_files_name_is_never_written_through() {
    local victim="$DRIVE_C/windows/kept.ini" before="$SCENARIO_WORK/kept.ini"
    printf '[kept]\r\nby=another program\r\n' >"$victim"
    cp "$victim" "$before"
    open_setup "$JOURNEY_SETUP" || return
    DEFAULT_DIR=$(default_directory)
    DEFAULT_DIR_UNIX=$(winepath -u "$DEFAULT_DIR" 2>/dev/null)
    check "a hard link is planted at the partial file's name" ln "$victim" "$DEFAULT_DIR_UNIX/~KOVA.cnt"
    install_and_confirm
    check "the linked file keeps its bytes" cmp -s "$before" "$victim"
    check "KOVA.cnt is KOVA's" cmp -s "$ROOT/payload/KOVA.cnt" "$DEFAULT_DIR_UNIX/KOVA.cnt"
    check "no partial file is left" test ! -e "$DEFAULT_DIR_UNIX/~KOVA.cnt"
}

# Folders that a user made before the administrator installs into them. Wine keeps access as the
# Unix mode: "others" may write where the mode lets them, and a folder or file of mode 0777 or 0666
# is one that every user can change. The elevated install refuses a folder that users can change
# while it holds another's files (it would take their access away), and a folder that holds a file
# users can change (KOVA.exe would run beside it); it gives an empty one the administrators' access.
# Each refusal leaves the folder, its files and its access as they were, and writes nothing.
install_into_prepared_folder() {  # install_into_prepared_folder DIRECTORY EXPECTED-BOX
    open_setup "$JOURNEY_SETUP" || return
    click_tab 3
    retype $IDC_INSTALLATION_DIRECTORY "$1"
    click_control "$DIALOG_TITLE" $IDC_INSTALL
    if [ -n "$2" ]; then
        check_equal "the box for $1" "$2" "$(answer_box "Installation Fatal Error" $IDOK 60)"
    else
        check_equal "the install into $1 succeeds" "$(string_text IDS_INSTALL_SUCCESS)" \
            "$(answer_box "KOVA Installer" $IDOK 60)"
    fi
    wait_setup 30
}

scenario_journey_install_into_a_folder_users_can_change() {
    local shared="$DRIVE_C/Shared Tools" tools="$DRIVE_C/Admin Tools" empty="$DRIVE_C/Made By A User"
    mkdir -p "$shared" "$tools" "$empty"
    printf 'notes of a user\r\n' >"$shared/notes.txt"
    printf 'a library a user can change' >"$tools/version.dll"
    chmod 0777 "$shared" "$empty"
    chmod 0666 "$tools/version.dll"

    install_into_prepared_folder 'C:\Shared Tools' \
        "Error: users other than administrators can change the directory \"C:\\Shared Tools\", and it holds files that are not KOVA's, whose access the setup leaves as it is. Please choose a new or empty directory. KOVA NOT installed!"
    check_equal "the shared folder holds what it held" "notes.txt" "$(folder_listing "$shared")"
    check_equal "the shared folder's mode stays" 777 "$(stat -c %a "$shared")"
    check_no_kova_keys

    install_into_prepared_folder 'C:\Admin Tools' \
        "Error: users other than administrators can change \"C:\\Admin Tools\\version.dll\", which is in the installation directory, so KOVA would not be safe beside it. Please choose another directory. KOVA NOT installed!"
    check_equal "the folder holds only the library" "version.dll" "$(folder_listing "$tools")"
    check_no_kova_keys

    install_into_prepared_folder 'C:\Made By A User' ""
    check "KOVA.exe is installed in the user's empty folder" test -f "$empty/KOVA.exe"
    check_equal "the folder now has the administrators' access" \
        "D:(A;OICI;FA;;;SY)(A;OICI;FA;;;S-1-5-21-0-0-0-1000)(A;OICI;0x1200a9;;;WD)" \
        "$(driver access 'C:\Made By A User')"
}
