# The one check harness of the shell tests (tests/image, tests/tools, tests/e2e): a line per check,
# "ok: WHAT" or "FAIL: WHAT" with what was seen, and the count of failed checks. A caller that
# indents its lines sets CHECK_INDENT; checks_passed is the exit status of a whole run.
check_failures=0

pass() { printf '%sok: %s\n' "${CHECK_INDENT:-}" "$*"; }
fail() {
    printf '%sFAIL: %s\n' "${CHECK_INDENT:-}" "$*"
    check_failures=$((check_failures + 1))
}
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
check_equal() {  # check_equal DESCRIPTION EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi
}
check_contains() {  # check_contains DESCRIPTION NEEDLE HAYSTACK
    case "$3" in *"$2"*) pass "$1" ;; *) fail "$1: [$2] not in [$3]" ;; esac
}
checks_passed() { [ "$check_failures" -eq 0 ]; }
