# Installs ended by the setup's process id at several points, as a power cut or the task manager
# ends them, then the setup started again as a person starts it: it says that the last installation
# did not finish and completes it, and the files, the keys and the list entry equal those of an
# install that was never interrupted.

INTERRUPTED_HELP_MIB=256

# A setup in the Downloads folder carrying a large KOVA.hlp, so that each point lasts long enough to
# be met: the digests are checked before the first file, KOVA.hlp takes a while, and so does the copy
# of the whole setup (Setup.exe) after the payload files. The journeys of this file share the one
# KOVA.hlp and may start together: the first makes it, under a lock and a temporary name, and the
# others wait for it, so none packs a file that another is still writing.
interrupted_setup() {
    local built="$E2E_WORK/interrupted" downloads
    mkdir -p "$built"
    (
        flock 9
        [ -f "$built/KOVA.hlp" ] && exit 0
        /usr/bin/python3 - "$built/KOVA.hlp.part" "$INTERRUPTED_HELP_MIB" <<'PY'
import os, sys
block = os.urandom(1_048_573)
with open(sys.argv[1], "wb") as out:
    for _ in range(int(sys.argv[2])):
        out.write(block)
PY
        mv "$built/KOVA.hlp.part" "$built/KOVA.hlp"
    ) 9>"$built/.lock"
    downloads=$(downloads_folder)
    "$ROOT/build/release/setup-pack" build --image "$JOURNEY_IMAGE" --out "$downloads/Setup.exe" \
        "$E2E_BUILD/KOVA.exe" "$built/KOVA.hlp" "$ROOT/payload/KOVA.cnt" >/dev/null
    INTERRUPTED_SETUP="$downloads/Setup.exe"
}

# What an install leaves: the files of the directory with their digests (partial files included),
# the shell verbs and the icon, the list entry and KOVA's key with its values.
installed_state() {  # installed_state DIRECTORY-UNIX
    local file
    (cd "$1" && ls -A | LC_ALL=C sort | while IFS= read -r file; do
        if [ -d "$file" ]; then echo "$file/"; else echo "$file $(sha256sum <"$file" | cut -c1-16)"; fi
    done)
    local key
    for key in 'HKCR\Directory\shell\Print\Command' 'HKCR\Drive\shell\Print\Command' \
        'HKCR\Directory\shell\Print with Filter...\Command' 'HKCR\Drive\shell\Print with Filter...\Command' \
        'HKCR\KOVA\DefaultIcon'; do
        echo "$key = $(reg_value "$key" "")"
    done
    reg_query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KOVA' "$KOVA_VIEW" |
        tr -d '\r' | grep -v '^$'
    echo "config = $(config_hex)"
    echo "Unfinished = $(unfinished_value)"
}

unfinished_value() { reg_value 'HKLM\Software\KOVA' Unfinished "$KOVA_VIEW"; }
payload_whole() { cmp -s "$E2E_WORK/interrupted/KOVA.hlp" "$DEFAULT_DIR_UNIX/KOVA.hlp"; }

# Waits (up to 60 s) until COMMAND succeeds, checking every 20 ms.
wait_for() {  # wait_for COMMAND...
    for _ in $(seq 3000); do "$@" && return 0; sleep 0.02; done
    return 1
}
partial_help_half_written() {
    local size
    size=$(stat -c %s "$DEFAULT_DIR_UNIX/~KOVA.hlp" 2>/dev/null) || return 1
    [ "$size" -ge $((INTERRUPTED_HELP_MIB * 1048576 / 4)) ]
}
# Stops the setup (SIGSTOP) once KOVA.hlp is at least a quarter written under its partial name. It
# looks while the setup stands still and lets it go on a few milliseconds at a time (up to a minute
# in all): on a fast disk the whole file is written in a tenth of a second, which a look every 20 ms
# while it runs can miss.
stop_once_half_written() {
    for _ in $(seq 6000); do
        kill -STOP "$SETUP_PID"
        partial_help_half_written && return 0
        kill -CONT "$SETUP_PID"
        sleep 0.005
    done
    return 1
}

# Stops the setup (SIGSTOP) and reads the registry while it stands still; goes on a moment and stops
# it again until KOVA's key holds the record of the install under way.
stop_once_recorded() {
    for _ in $(seq 300); do
        kill -STOP "$SETUP_PID"
        [ -n "$(unfinished_value)" ] && return 0
        kill -CONT "$SETUP_PID"
        sleep 0.05
    done
    return 1
}

# Clicks Install and ends the setup by its process id at POINT; the checks say which point it met.
end_install_at() {  # end_install_at POINT
    open_setup "$INTERRUPTED_SETUP" || return 1
    DEFAULT_DIR=$(default_directory)
    DEFAULT_DIR_UNIX=$(winepath -u "$DEFAULT_DIR" 2>/dev/null)
    click_control_at_once "$DIALOG_TITLE" $IDC_INSTALL
    case $1 in
    before-the-first-file)
        check "the install records itself under way" stop_once_recorded
        check "no payload file is there yet" test ! -e "$DEFAULT_DIR_UNIX/KOVA.exe"
        ;;
    in-the-middle-of-the-large-file)
        check "KOVA.hlp is being written" stop_once_half_written
        ;;
    after-the-files)
        check "the payload files are written" wait_for test -e "$DEFAULT_DIR_UNIX/KOVA.cnt"
        ;;
    after-the-verbs)
        check "the copy of the setup is in place" wait_for test -e "$DEFAULT_DIR_UNIX/Setup.exe"
        kill -STOP "$SETUP_PID"
        check_equal "the Print verb is registered" "\"$DEFAULT_DIR\\KOVA.exe\" dir=\"%1\"" \
            "$(reg_value 'HKCR\Directory\shell\Print\Command' "")"
        ;;
    esac
    kill -KILL "$SETUP_PID"
    wait_setup 10
    log "ended at $1; the install recorded: [$(unfinished_value)]"
    screenshot "journey-interrupted-$1"
    check "KOVA.hlp is never there in part under its own name" \
        bash -c "[ ! -e '$DEFAULT_DIR_UNIX/KOVA.hlp' ] || cmp -s '$E2E_WORK/interrupted/KOVA.hlp' '$DEFAULT_DIR_UNIX/KOVA.hlp'"
}

# Starts the setup again as a person does, reads that the last installation did not finish, and
# confirms the success box that follows.
start_again_and_complete() {
    start_setup "$INTERRUPTED_SETUP"
    check_equal "the box says the last installation did not finish" \
        "$(string_text IDS_UNFINISHED "$(string_text IDS_UNFINISHED_INSTALLATION)")" \
        "$(answer_box "KOVA Installer" $IDOK 60 journey-interrupted-start-again)"
    check_equal "then the success box" "$(string_text IDS_INSTALL_SUCCESS)" "$(answer_box "KOVA Installer" $IDOK 120)"
    wait_setup 30
    check_equal "exit code" 0 "$SETUP_EXIT"
}

# A setup without payload meets the unfinished install: it says so, and the dialog offers Uninstall.
start_without_payload() {
    start_setup "$JOURNEY_IMAGE"
    check_equal "the box says the last installation did not finish" \
        "$(string_text IDS_UNFINISHED "$(string_text IDS_UNFINISHED_INSTALLATION)")" \
        "$(answer_box "KOVA Installer" $IDOK 60)"
    check_equal "and that this setup carries no files" \
        "Error: SETUP did not have an embedded installation information. KOVA NOT installed!" \
        "$(answer_box "Installation Fatal Error" $IDOK 30)"
    if check "the dialog follows" driver wait-window "$DIALOG_TITLE" 30; then
        check_equal "the Install button reads Update" Update "$(control_text "$DIALOG_TITLE" $IDC_INSTALL)"
        control_shown "it offers Uninstall" "$DIALOG_TITLE" $IDC_UNINSTALL
        screenshot journey-interrupted-without-payload
        click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    fi
    wait_setup 30
    check_equal "the record stays for a setup with the files" 0x1 "$(unfinished_value)"
}

scenario_journey_install_ended_at_any_point_is_completed_by_the_next_start() {
    local INSTALL_SECONDS=120 uninterrupted point
    interrupted_setup
    install_with_defaults "$INTERRUPTED_SETUP" || return
    uninterrupted=$(installed_state "$DEFAULT_DIR_UNIX")
    check_contains "the uninterrupted install keeps the copy of the setup" "Setup.exe" "$uninterrupted"
    for point in before-the-first-file in-the-middle-of-the-large-file after-the-files after-the-verbs; do
        log "-- $point, in a prefix of its own"
        e2e_stop_driver
        e2e_end_prefix
        rm -rf "$WINEPREFIX"
        e2e_new_prefix "interrupted-$point"
        e2e_start_driver
        interrupted_setup
        if end_install_at "$point"; then
            [ "$point" = before-the-first-file ] && start_without_payload
            if [ -n "$(unfinished_value)" ]; then
                start_again_and_complete
            else
                log "the install had finished before its end: the next start offers Update"
                open_setup "$INTERRUPTED_SETUP" && click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
                wait_setup 30
            fi
            check_equal "ended $point, then completed: the same files, keys and list entry as an uninterrupted install" \
                "$uninterrupted" "$(installed_state "$DEFAULT_DIR_UNIX")"
        fi
    done
}

# The refresh of an older installation ended part-way, in the middle of the large file: the next
# start says that the last installation did not finish, refreshes the files again, and the dialog
# follows with the installation up to date.
scenario_journey_refresh_ended_part_way_is_completed_by_the_next_start() {
    interrupted_setup
    DEFAULT_DIR='C:\KOVA Old' DEFAULT_DIR_UNIX="$DRIVE_C/KOVA Old"
    mkdir -p "$DEFAULT_DIR_UNIX"
    echo "old program" >"$DEFAULT_DIR_UNIX/KOVA.exe"
    seed_config 1.0c "$DEFAULT_DIR"
    start_setup "$INTERRUPTED_SETUP"
    check "the refresh writes KOVA.hlp" stop_once_half_written
    kill -KILL "$SETUP_PID"
    wait_setup 10
    check_equal "the refresh is recorded as under way" 0x2 "$(unfinished_value)"
    check "KOVA.hlp is not there in part under its own name" test ! -e "$DEFAULT_DIR_UNIX/KOVA.hlp"

    start_setup "$INTERRUPTED_SETUP"
    check_equal "the box says the last installation did not finish" \
        "$(string_text IDS_UNFINISHED "$(string_text IDS_UNFINISHED_INSTALLATION)")" \
        "$(answer_box "KOVA Installer" $IDOK 60 journey-interrupted-refresh-start-again)"
    if check "the dialog follows" driver wait-window "$DIALOG_TITLE" 120; then
        check_equal "it offers Update" Update "$(control_text "$DIALOG_TITLE" $IDC_INSTALL)"
        click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    fi
    wait_setup 30
    check_equal "exit code" 0 "$SETUP_EXIT"
    check "KOVA.exe is refreshed" cmp -s "$E2E_BUILD/KOVA.exe" "$DEFAULT_DIR_UNIX/KOVA.exe"
    check "KOVA.hlp is whole" payload_whole
    check "Setup.exe is refreshed" cmp -s "$INTERRUPTED_SETUP" "$DEFAULT_DIR_UNIX/Setup.exe"
    check_equal "no file is left under a temporary name" "" "$(cd "$DEFAULT_DIR_UNIX" && ls -A | grep '^~')"
    check_equal "the record is gone" "" "$(unfinished_value)"
    local config
    config=$(config_hex)
    [ -n "$config" ] || log "KOVA's key holds: $(reg_query 'HKLM\Software\KOVA' "$KOVA_VIEW" | tr -d '\r' | cut -c1-120)"
    check_equal "the configuration holds the current version" "$KOVA_VERSION" "$(config_field "$config" version)"
    check_equal "and keeps the settings" 11 "$(config_field "$config" fontSize)"
    check_equal "the list entry names the current version" "$KOVA_VERSION" \
        "$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KOVA' DisplayVersion "$KOVA_VIEW")"
}
