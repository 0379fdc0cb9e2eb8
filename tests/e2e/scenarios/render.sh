# Page texts and the banner painted alone, the size of the dialog's tab display area and strip. Each
# variant must paint its text where the text goes (more than one colour there), end by itself, and
# look different from the variants whose texts differ. The window reads back what it painted from
# its own surface, so the checks do not depend on when the X server shows it; the same pixels are
# saved as dist/screens/NAME.png for a person to look at.

RENDER="$E2E_BUILD/render-window.exe"

declare -A PAINTED
render_shot() {  # render_shot NAME MILLISECONDS ARGS...: the window ends MILLISECONDS after it opens
    local name=$1 quit=$2 output status
    shift 2
    output=$(cd "$(dirname "$RENDER")" &&
        timeout 30 wine "$(basename "$RENDER")" "$@" quit="$quit" shot="C:\\$name.bmp" 2>/dev/null | tr -d '\r')
    status=${PIPESTATUS[0]}
    check_equal "$name painted and ended" 0 "$status"
    read -r _ COLOURS CHECKSUM < <(grep '^painted ' <<<"$output")
    PAINTED[$name]=${CHECKSUM:-none}
    mkdir -p "$E2E_SCREENS"
    convert "$DRIVE_C/$name.bmp" "$E2E_SCREENS/$name.png" 2>/dev/null && log "screenshot: dist/screens/$name.png"
}
# A variant that must show text where its text goes: more than the background's one colour.
render_text() {  # render_text NAME MILLISECONDS ARGS...
    render_shot "$@"
    check "$1 shows text (${COLOURS:-no} colours where it goes)" test "${COLOURS:-0}" -gt 1
}

# Variants whose texts differ must not look alike.
check_differ() {  # check_differ NAME...
    local first second
    for first in "$@"; do
        for second in "$@"; do
            [[ "$first" < "$second" ]] || continue
            check "$first and $second differ" test "${PAINTED[$first]}" != "${PAINTED[$second]}"
        done
    done
}

scenario_page_texts_and_banner_render() {
    render_text render-welcome 300 0
    render_text render-welcome-installed 300 0 installed
    render_text render-requirements 300 1
    render_text render-requirements-no-printer 300 1 noprinter
    render_text render-requirements-no-privilege 300 1 noprivilege
    render_text render-defaults 300 2
    render_text render-installation 300 3
    render_text render-installation-installed 300 3 installed
    render_text render-banner-entry 600 banner
    render_text render-banner-wrapped 6000 banner
    # The welcome text is one page at this size: a page beyond its last shows nothing.
    render_shot render-welcome-page2 300 0 page=2
    check_equal "a page beyond the text's last shows only the background" 1 "${COLOURS:-none}"
    check_differ render-welcome render-welcome-installed render-requirements render-defaults render-installation
    check_differ render-requirements render-requirements-no-printer render-requirements-no-privilege
    check_differ render-installation render-installation-installed
    check_differ render-banner-entry render-banner-wrapped
}
