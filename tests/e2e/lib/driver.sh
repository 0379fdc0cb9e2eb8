# The client of the test driver (tests/e2e/driver.cpp), which finds windows and reads their state.
# A scenario starts one driver process that serves all its calls (e2e_start_driver): a Wine process
# less per call. A call starts a process of its own where none serves, for time-to-window, which
# times a program's start, and when the served process has ended. The programs that hold a file or
# the mutex run as processes of their own too (start_holder, lib/fixtures.sh). Part of
# tests/e2e/lib.sh.

# A driver process of its own for one call. Like the served one, it prints no carriage returns:
# callers read lines as a shell does.
driver_process() {
    wine "$E2E_BUILD/e2e-driver.exe" "$@" | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

driver() {  # driver COMMAND ARGUMENTS...
    case "${1:-}" in time-to-window) driver_process "$@"; return ;; esac
    if [ -n "${E2E_DRIVER_SERVER:-}" ] && [[ "$*" != *[$'\t\n']* ]] && kill -0 "$E2E_DRIVER_SERVER" 2>/dev/null; then
        local tag="$RANDOM$RANDOM"
        if { (IFS=$'\t' && printf '%s\n' "$tag"$'\t'"$*") >&"$E2E_DRIVER_IN"; } 2>/dev/null; then
            driver_answer "$tag"
            local status=$?
            [ "$status" -ne 255 ] && return "$status"
            # The served process ended before it answered: a driver process of its own answers.
            echo "    the served driver ended before it answered [$*]; a driver of its own answers it" >&2
        fi
    fi
    driver_process "$@"
}
# Prints the served process's output up to the end of call TAG and returns its exit code, or 255 when
# the served process ended before that; the ends of earlier calls whose reader went away are passed
# over.
driver_answer() {  # driver_answer TAG
    local line
    while IFS= read -r line <&"$E2E_DRIVER_OUT"; do
        line=${line//$'\r'/}
        case "$line" in
            *$'\x1f'"$1 "*)
                [ -n "${line%%$'\x1f'*}" ] && printf '%s\n' "${line%%$'\x1f'*}"
                return "${line##* }"
                ;;
            *$'\x1f'*) ;;
            *) printf '%s\n' "$line" ;;
        esac
    done
    return 255
}
# The shell passes a coprocess's own pipes on to command substitutions only, not to pipelines
# (driver ... | tr); copies of them reach both.
e2e_start_driver() {
    coproc E2E_DRIVER { exec wine "$E2E_BUILD/e2e-driver.exe" serve; }
    exec {E2E_DRIVER_IN}>&"${E2E_DRIVER[1]}" {E2E_DRIVER_OUT}<&"${E2E_DRIVER[0]}"
    E2E_DRIVER_SERVER=$E2E_DRIVER_PID
}
# Programs the scenario started may hold copies of the pipes, so the served process is ended by its id.
e2e_stop_driver() {
    [ -n "${E2E_DRIVER_SERVER:-}" ] || return 0
    exec {E2E_DRIVER_IN}>&- {E2E_DRIVER_OUT}<&-
    kill "$E2E_DRIVER_SERVER" 2>/dev/null
    wait "$E2E_DRIVER_SERVER" 2>/dev/null
    E2E_DRIVER_SERVER=""
}
