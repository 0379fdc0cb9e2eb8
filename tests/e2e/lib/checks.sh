# Checks and readings of the Wine scenarios: the check primitives, the registry, the texts of the
# string table and of controls, screenshots and pixels, and the stored record. Part of
# tests/e2e/lib.sh.

# The check primitives are the shell tests' own, indented under the scenario's name; log lines too.
CHECK_INDENT='    '
. "$ROOT/tests/lib/checks.sh"
log() { printf '    %s\n' "$*"; }

# "wine reg query ARGS...": its output, and its status (1 when the key or value is not there). A
# query that fails for another reason (Wine did not start it) is named in the log, on standard
# error as the output is often a command substitution's, and asked once more: it never reads as a
# missing value.
reg_query() {
    local errors="${SCENARIO_WORK:-/tmp}/reg-query.err" output status
    for attempt in 1 2; do
        output=$(wine reg query "$@" 2>"$errors")
        status=$?
        [ "$status" = 0 ] && break
        grep -q 'Unable to find the specified registry' "$errors" && break
        log "reg query $* failed with $status (attempt $attempt): $(grep -v 'wine32\|multiarch\|dpkg\|apt-get' "$errors" | tr '\n' ' ')" >&2
    done
    printf '%s\n' "$output"
    return "$status"
}

# A registry value of the prefix as "reg query" prints it: binary values as hex, strings as text.
# VIEW is /reg:64 (the default: what 64-bit programs such as Explorer see) or /reg:32.
reg_value() {  # reg_value KEY NAME ("" for the default value) [VIEW]
    local which=(/v "$2")
    [ -z "$2" ] && which=(/ve)
    reg_query "$1" "${which[@]}" "${3:-/reg:64}" | /usr/bin/python3 -c '
import re, sys
for line in sys.stdin:
    m = re.match(r"\s+(.*?)\s+(REG_\w+)\s*(.*?)\r?$", line)
    if m:
        print(m.group(3))
        break'
}
reg_key_exists() { reg_query "$1" "${2:-/reg:64}" >/dev/null; }  # reg_key_exists KEY [VIEW]
reg_key_absent() { ! reg_key_exists "$@"; }
# KOVA's own key, in the view of KOVA.exe.
kova_key_absent() { reg_key_absent 'HKLM\Software\KOVA' "$KOVA_VIEW"; }

# A text of the string table, as the program shows it: string_text IDS_NAME [ARGUMENT for its %s].
string_text() {
    "$ROOT/build/release/string-table" "$E2E_BUILD/resources/strings.rc" "$ROOT/setup/resources/resource_ids.h" "$@"
}
# One field of what the driver reads of control ID of the window TITLE: visible, enabled or checked
# as a number, or its whole text.
control_field() {  # control_field TITLE ID FIELD
    local state
    state=$(driver state "$1" "$2") || return
    if [ "$3" = text ]; then
        printf '%s\n' "${state#* checked=* text=}"
    elif [[ "$state" =~ (^| )$3=([0-9]+) ]]; then
        printf '%s\n' "${BASH_REMATCH[2]}"
    fi
}
control_text() { control_field "$1" "$2" text; }  # control_text TITLE ID
# What a person sees of control ID of the window TITLE, each a check named DESCRIPTION: it is on
# the screen or not, it takes input or is greyed, its box or button is checked, its whole text.
control_shown() { check_equal "$1" 1 "$(control_field "$2" "$3" visible)"; }     # DESCRIPTION TITLE ID
control_hidden() { check_equal "$1" 0 "$(control_field "$2" "$3" visible)"; }    # DESCRIPTION TITLE ID
control_enabled() { check_equal "$1" 1 "$(control_field "$2" "$3" enabled)"; }   # DESCRIPTION TITLE ID
control_disabled() { check_equal "$1" 0 "$(control_field "$2" "$3" enabled)"; }  # DESCRIPTION TITLE ID
control_checked() { check_equal "$1" 1 "$(control_field "$2" "$3" checked)"; }   # DESCRIPTION TITLE ID
control_reads() { check_equal "$1" "$4" "$(control_text "$2" "$3")"; }            # DESCRIPTION TITLE ID TEXT
# Whether no window TITLE shows within SECONDS.
no_window_within() { ! driver wait-window "$1" "$2"; }  # no_window_within TITLE SECONDS
# The directory the setup dialog offers: for a first install, the Programs folder.
default_directory() { control_text "$DIALOG_TITLE" $IDC_INSTALLATION_DIRECTORY; }
# ---- what a screen reader reads of the setup dialog, through the system's accessible objects.
# The field FIELD (name, role, value, description) of control ID, or of its child CHILD (a tab of
# the strip, from 1), as a screen reader reads it; "(none)" where there is none.
accessible() {  # accessible ID FIELD [CHILD]
    driver accessible "$DIALOG_TITLE" "$@"
}
# What a screen reader reads of the page on display: the tab strip's description.
page_text() { accessible $IDC_TAB_STRIP description; }

# The words of the page texts, as a person reads them on the screen.
WELCOME_PAGE="Welcome to KOVA Setup!

KOVA is a utility that can print directories. It installs itself as an option that appears when you right-click either a folder or drive.
To begin the installation process, please review any yellow or red tabs that may be present, then press the \"Install\" button."
requirements_page() {  # requirements_page PRINTER-COUNT
    printf '%s\n%s\n%s' "KOVA requires:" "1. A printer (I found $1)" \
        "2. Sufficient privilege on the system to modify the registry (Yes)"
    [ "$1" = 0 ] && printf '\n\n%s' "Since I didn't find any printers attached to this computer, installation cannot proceed. Connect a printer and rerun SETUP"
}
DEFAULTS_PAGE="The settings you indicate here will be used whenever someone tries to print. To change the displayed category, select the desired section from the buttons in the lower right-hand corner."
INSTALLATION_PAGE="Please choose an installation location:"

# The state of each tab as a screen reader reads it, one a line: "(none)" for Welcome.
tab_states() {
    local tab
    for tab in 1 2 3 4; do accessible $IDC_TAB_STRIP description $tab; done
}

# The control that has the keyboard focus in the window TITLE: "ID CLASS", or "none".
focused() { driver focus "$1"; }

# A screenshot of the Wine desktop, saved as dist/screens/NAME.png, once the foreground window has
# handled what came before (the banner moves on; nothing else waits for the picture).
screenshot() {
    mkdir -p "$E2E_SCREENS"
    driver settle -
    import -display "$DISPLAY" -window root -crop 800x600+0+0 "$E2E_SCREENS/$1.png" 2>/dev/null &&
        log "screenshot: dist/screens/$1.png"
}

# Counts the pure red, green and yellow label pixels in the tab strip of the setup dialog, from a
# screenshot: "red=N green=N yellow=N" for each of the four tab labels, left to right. Counted
# again until two counts in a row agree: the strip as a person sees it once it is still.
tab_label_colours() {
    local previous="" current=""
    for _ in $(seq 10); do
        driver settle "$DIALOG_TITLE"
        current=$(count_tab_label_colours)
        [ "$current" = "$previous" ] && break
        previous=$current
    done
    printf '%s\n' "$current"
}
count_tab_label_colours() {
    local shot="$SCENARIO_WORK/labels.png"
    import -display "$DISPLAY" -window root "$shot" 2>/dev/null
    read -r left top right _ < <(driver rect "$DIALOG_TITLE" $IDC_TAB_STRIP)
    /usr/bin/python3 - "$shot" "$left" "$top" "$right" <<'PY'
import subprocess, sys
shot, left, top, right = sys.argv[1], *map(int, sys.argv[2:])
width, height = right - left, 22
raw = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "-depth", "8", "rgb:-"],
                     capture_output=True, check=True).stdout
colours = {(255, 0, 0): "red", (0, 255, 0): "green", (240, 240, 0): "yellow"}
quarter = width // 6  # each label is a sixth of the strip wide, from its left edge
for label in range(4):
    counts = {name: 0 for name in colours.values()}
    for y in range(height):
        for x in range(label * quarter, (label + 1) * quarter):
            at = 3 * (y * width + x)
            name = colours.get(tuple(raw[at:at + 3]))
            if name:
                counts[name] += 1
    print(" ".join(f"{k}={v}" for k, v in counts.items()))
PY
}

# The gaps, in pixels, between the ink of each coloured tab label that is not selected and the left
# and right edges of its tab as the tab strip measured it: "INDEX LEFT RIGHT" a line. Welcome's label
# is left out: its text is black, as is the tab's frame.
label_gaps() {
    local shot="$SCENARIO_WORK/label-gaps.png" selected
    driver settle "$DIALOG_TITLE"
    import -display "$DISPLAY" -window root "$shot" 2>/dev/null
    selected=$(driver selected-tab "$DIALOG_TITLE")
    /usr/bin/python3 - "$shot" "$selected" "$(driver tab-rects "$DIALOG_TITLE")" <<'PY'
import subprocess, sys
shot, selected, rects = sys.argv[1], int(sys.argv[2]), [list(map(int, l.split())) for l in sys.argv[3].splitlines()]
colours = {(255, 0, 0), (0, 255, 0), (240, 240, 0)}
for index, (left, top, right, bottom) in enumerate(rects):
    if index == 0 or index == selected:
        continue
    width, height = right - left, bottom - top
    raw = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    ink = [x for x in range(width) for y in range(height) if tuple(raw[3 * (y * width + x):3 * (y * width + x) + 3]) in colours]
    print(index, min(ink), width - 1 - max(ink)) if ink else print(index, -1, -1)
PY
}

# The colour most of a label's coloured pixels have: red, green, yellow or none.
label_colour() {  # label_colour TAB-INDEX (after tab_label_colours output in LABELS)
    sed -n "$(($1 + 1))p" <<<"$LABELS" | /usr/bin/python3 -c '
import sys
counts = dict(part.split("=") for part in sys.stdin.read().split())
best = max(counts, key=lambda k: int(counts[k]))
print(best if int(counts[best]) > 3 else "none")'
}

# The stored "config" value, as a hex string, and fields of it by name. Names, offsets and widths
# come from the SetupDialog header through the host tool record-layout ("name offset width kind").
E2E_RECORD_LAYOUT="$ROOT/build/release/record-layout"
record_layout() { "$E2E_RECORD_LAYOUT"; }
record_size() { record_layout | awk '{ end = $2 + $3 } END { print end }'; }
config_hex() { reg_value 'HKLM\Software\KOVA' config "$KOVA_VIEW"; }
config_field() {  # config_field HEX FIELD: an int or flag as a number, a text up to its first zero
    /usr/bin/python3 -c '
import struct, sys
data, wanted, layout = bytes.fromhex(sys.argv[1]), sys.argv[2], sys.argv[3]
fields = {name: (int(offset), int(width), kind) for name, offset, width, kind in map(str.split, layout.splitlines())}
offset, width, kind = fields[wanted]
value = data[offset:offset + width]
print(struct.unpack("<i", value)[0] if kind == "int" else value[0] if kind == "flag"
      else value.split(b"\0")[0].decode("latin-1"))' "$1" "$2" "$(record_layout)"
}
