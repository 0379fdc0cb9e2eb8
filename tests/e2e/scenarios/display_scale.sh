# The dialog at the display scales people choose (the prefix's LogPixels) and in Wine's Light visual
# style: its text, labels, icon and banner follow the DPI, no page text runs beside a control or off
# its page, and at 144 DPI it fits a small laptop's screen and installs and uninstalls as at 96.

# Restarts the prefix with a display of DPI and a desktop of WIDTHxHEIGHT: Wine reads both when its
# first program starts, so they are set while none runs.
use_display() {  # use_display DPI WIDTHxHEIGHT
    e2e_stop_driver
    e2e_end_prefix
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d "$2" /f >/dev/null 2>&1
    wineserver -w
    e2e_start_driver
    DISPLAY_DPI=$1 DESKTOP_SIZE=$2
}

# A screenshot of the whole desktop of use_display, saved as dist/screens/NAME.png.
desktop_shot() {  # desktop_shot NAME
    mkdir -p "$E2E_SCREENS"
    driver settle "$DIALOG_TITLE"
    import -display "$DISPLAY" -window root -crop "${DESKTOP_SIZE}+0+0" "$E2E_SCREENS/$1.png" 2>/dev/null &&
        log "screenshot: dist/screens/$1.png"
}

# A measure of the 96-DPI dialog at the display's DPI.
at_dpi() { echo $((($1 * DISPLAY_DPI + 48) / 96)); }

# What a person would find wrong with the page on show, from screenshot SHOT: a line of page text
# beside or under one of the page's controls, text that reaches the last pixels of the page (cut at
# its edge), text on a background other than the strip's body (a box of another colour behind it),
# or no text at all. Prints one line per fault, nothing when the page is right. The page is the tab
# strip's pane below its labels; its background is its most common colour; the body's colour is
# read where only the strip paints it, just inside its left edge.
page_faults() {  # page_faults SHOT
    /usr/bin/python3 - "$1" "$(driver rect "$DIALOG_TITLE" $IDC_TAB_STRIP)" "$(driver tab-rects "$DIALOG_TITLE")" \
        "$(driver children "$DIALOG_TITLE")" "$IDC_TAB_STRIP" <<'PY'
import collections, subprocess, sys
shot, strip, labels, children, strip_id = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
left, top, right, bottom = map(int, strip.split())
body = subprocess.run(["convert", shot, "-crop", f"1x1+{left + 2}+{(top + bottom) // 2}", "-depth", "8", "rgb:-"],
                      capture_output=True, check=True).stdout
top = max(int(line.split()[3]) for line in labels.splitlines()) + 3
left, right, bottom = left + 3, right - 3, bottom - 3
width, height = right - left, bottom - top
raw = subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "-depth", "8", "rgb:-"],
                     capture_output=True, check=True).stdout
pixel = lambda x, y: raw[3 * (y * width + x):3 * (y * width + x) + 3]
background = collections.Counter(pixel(x, y) for y in range(0, height, 2) for x in range(0, width, 2)).most_common(1)[0][0]
controls = []
for line in children.splitlines():
    ident, *rect = map(int, line.split())
    l, t, r, b = rect[0] - left - 2, rect[1] - top - 2, rect[2] - left + 2, rect[3] - top + 2
    if ident != strip_id and r > 0 and b > 0 and l < width and t < height:
        controls.append((ident, l, t, r, b))
inside = lambda x, y: any(l <= x < r and t <= y < b for _, l, t, r, b in controls)
ink = [(x, y) for y in range(height) for x in range(width) if pixel(x, y) != background and not inside(x, y)]
if not ink:
    print("no page text shown")
if background != body:
    print(f"page background {tuple(background)} differs from the strip's body {tuple(body)}")
for ident, l, t, r, b in controls:
    beside = [y for x, y in ink if t <= y < b]
    if beside:
        print(f"page text in the rows of control {ident} ({min(beside) + top} to {max(beside) + top})")
edge = [(x, y) for x, y in ink if x >= width - 3 or y >= height - 3]
if edge:
    print(f"page text at the page's edge ({len(edge)} pixels, the first at {edge[0][0] + left},{edge[0][1] + top})")
PY
}

# Height in pixels of the rows in the banner strip that hold its red text (13 at 96 DPI), once the
# text fills the strip: its every letter shown, from the capitals' tops to the descenders' ends. A
# busy machine slows the banner's timer, so the strip is looked at until red reaches its left end.
banner_text_height() {
    local shot="$SCENARIO_WORK/banner.png" height
    read -r left top right bottom < <(driver rect "$DIALOG_TITLE" $IDC_BANNER_STRIP)
    for _ in $(seq 30); do
        import -display "$DISPLAY" -window root "$shot" 2>/dev/null
        height=$(convert "$shot" -crop "$((right - left))x$((bottom - top))+$left+$top" -depth 8 rgb:- |
            /usr/bin/python3 -c '
import sys
width, raw = int(sys.argv[1]), sys.stdin.buffer.read()
red = lambda x, y: raw[3 * (y * width + x):3 * (y * width + x) + 3] == b"\xff\x00\x00"
rows = [y for y in range(len(raw) // (3 * width)) if any(red(x, y) for x in range(width))]
full = any(red(x, y) for y in rows for x in range(width // 10))
print(max(rows) - min(rows) + 1 if rows and full else "")' "$((right - left))")
        [ -n "$height" ] && break
        sleep 1
    done
    echo "${height:-0}"
}

# Checks every page of the dialog at the display's DPI and saves it as dist/screens/dpi-DPI-PAGE.png.
check_pages_at_dpi() {
    local page shot faults
    local -a names=(welcome requirements defaults installation)
    for page in 0 1 2 3; do
        click_tab $page
        shot="$E2E_SCREENS/dpi-$DISPLAY_DPI-${names[$page]}.png"
        # A busy machine may show the page between its body and its text: looked at again until still.
        for _ in 1 2 3 4 5; do
            desktop_shot "dpi-$DISPLAY_DPI-${names[$page]}" >/dev/null
            faults=$(page_faults "$shot")
            [ -z "$faults" ] && break
            sleep 1
        done
        log "screenshot: dist/screens/dpi-$DISPLAY_DPI-${names[$page]}.png"
        check_equal "[$DISPLAY_DPI DPI] the ${names[$page]} page's text fits its page" "" "$faults"
        local index left right
        while read -r index left right; do
            check "[$DISPLAY_DPI DPI, page $page] label $index clear of its tab's edges ($left and $right px)" \
                test "$left" -ge 3 -a "$right" -ge 3
        done < <(label_gaps)
    done
}

# The measures the dialog paints itself: the icon's size and place, the banner's strip and text. The
# pages are checked first, which takes the banner the few seconds its text needs to fill the strip.
check_painted_measures_at_dpi() {
    local icon strip banner
    read -r left top right bottom < <(driver rect "$DIALOG_TITLE" $IDC_PROGRAM_ICON)
    check_equal "[$DISPLAY_DPI DPI] the icon's size" "$(at_dpi 32)x$(at_dpi 32)" "$((right - left))x$((bottom - top))"
    icon=$right
    read -r left _ _ _ < <(driver rect "$DIALOG_TITLE" $IDC_TAB_STRIP)
    check "[$DISPLAY_DPI DPI] the icon ends left of the tab strip ($icon < $left)" test "$icon" -lt "$left"
    read -r _ top _ bottom < <(driver rect "$DIALOG_TITLE" $IDC_BANNER_STRIP)
    strip=$((bottom - top))
    check "[$DISPLAY_DPI DPI] the banner strip is $strip px high, about $(at_dpi 21)" \
        test "$strip" -ge $(($(at_dpi 21) - 3)) -a "$strip" -le $(($(at_dpi 21) + 3))
    banner=$(banner_text_height)
    check "[$DISPLAY_DPI DPI] the banner's text is $banner px high, about $(at_dpi 13)" \
        test "$banner" -ge $(($(at_dpi 13) - 3)) -a "$banner" -le $(($(at_dpi 13) + 3))
}

# Every visible control of the dialog lies within it, and the dialog within the desktop.
check_fits_the_desktop() {
    local width=${DESKTOP_SIZE%x*} height=${DESKTOP_SIZE#*x} dialog outside
    dialog=$(driver window-rect "$DIALOG_TITLE")
    read -r left top right bottom <<<"$dialog"
    check "[$DISPLAY_DPI DPI] the dialog ($dialog) lies within the ${DESKTOP_SIZE} desktop" \
        test "$left" -ge 0 -a "$top" -ge 0 -a "$right" -le "$width" -a "$bottom" -le "$height"
    outside=$(driver children "$DIALOG_TITLE" | awk -v l="$left" -v t="$top" -v r="$right" -v b="$bottom" \
        '$2 < l || $3 < t || $4 > r || $5 > b { print $1 }' | tr '\n' ' ')
    check_equal "[$DISPLAY_DPI DPI] controls outside the dialog" "" "$outside"
}

# The first program of a restarted prefix waits for Wine to start again, which a busy machine slows.
open_first_setup() {
    start_setup "$SETUP"
    driver wait-window "$DIALOG_TITLE" 90 || { fail "the setup dialog did not appear"; return 1; }
}

dialog_at_dpi() {  # dialog_at_dpi DPI WIDTHxHEIGHT
    use_display "$1" "$2"
    open_first_setup || return
    check_fits_the_desktop
    check_pages_at_dpi
    check_painted_measures_at_dpi
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
}

scenario_dialog_at_120_dpi() { dialog_at_dpi 120 1366x768; }
scenario_dialog_at_192_dpi() { dialog_at_dpi 192 1920x1200; }

# 144 DPI (150 %) on a 1366 x 768 laptop: the pages, then a whole install through the folder chooser
# and its success box, and the uninstall.
scenario_journey_install_and_uninstall_at_144_dpi() {
    dialog_at_dpi 144 1366x768
    open_setup "$SETUP" || return
    click_tab 3
    click_control "$DIALOG_TITLE" $IDC_CHANGE_DIRECTORY
    local chooser="Choose a directory to install to"
    check "the folder chooser opens" driver wait-window "$chooser" 30
    desktop_shot dpi-144-folder-chooser
    close_box "$chooser"
    driver wait-gone "$chooser" 10
    retype $IDC_INSTALLATION_DIRECTORY 'C:\Program Files\KOVA'
    click_control "$DIALOG_TITLE" $IDC_INSTALL
    driver wait-window "KOVA Installer" 30 >/dev/null
    desktop_shot dpi-144-installed-box
    check_equal "the success box" "$(string_text IDS_INSTALL_SUCCESS)" "$(answer_box "KOVA Installer" $IDOK 30)"
    wait_setup 30
    check "KOVA.exe installed" test -f "$DRIVE_C/Program Files/KOVA/KOVA.exe"
    uninstall_answering "$SETUP" $IDNO 'C:\Program Files\KOVA'
    check "KOVA.exe removed" test ! -e "$DRIVE_C/Program Files/KOVA/KOVA.exe"
}

# Wine's Light visual style made the active one, as a person chooses it, at 96 DPI.
use_light_style() {
    e2e_stop_driver
    e2e_end_prefix
    local key='HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager'
    wine reg add "$key" /v ThemeActive /t REG_SZ /d 1 /f >/dev/null 2>&1
    wine reg add "$key" /v DllName /t REG_SZ /d 'C:\windows\resources\themes\light\light.msstyles' /f >/dev/null 2>&1
    wine reg add "$key" /v ColorName /t REG_SZ /d Blue /f >/dev/null 2>&1
    wine reg add "$key" /v SizeName /t REG_SZ /d NormalSize /f >/dev/null 2>&1
    wineserver -w
    e2e_start_driver
    DISPLAY_DPI=96 DESKTOP_SIZE=800x600
}

# The pixels of the page on show, as a checksum.
page_pixels() {
    local shot="$SCENARIO_WORK/page.png"
    driver settle "$DIALOG_TITLE"
    import -display "$DISPLAY" -window root "$shot" 2>/dev/null
    read -r left top right bottom < <(driver rect "$DIALOG_TITLE" $IDC_TAB_STRIP)
    read -r _ _ _ labels < <(driver tab-rects "$DIALOG_TITLE" | sort -k4 -n | tail -1)
    convert "$shot" -crop "$((right - left - 6))x$((bottom - labels - 6))+$((left + 3))+$((labels + 3))" \
        -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# The setup's own load of the common controls from the system directory gets version 6 through the
# manifest, the controls take the style, and the painted pages stay right on its pane: every page's
# text fits, and a page shown again is the same to the pixel (no text drawn over old text).
scenario_light_style_themes_the_dialog() {
    use_light_style
    open_first_setup || return
    local library
    library=$(driver module "$DIALOG_TITLE" comctl32.dll)
    log "the setup's common controls: $library"
    # Wine's copy in the store gives its file the version 5.81, so the assembly's folder names it.
    check "the setup's common controls are the version 6 assembly of the side-by-side store" \
        grep -qiE '\\winsxs\\[^\\]*common-controls_[0-9a-f]+_6\.0\.[^\\]*\\comctl32\.dll ' <<<"$library"
    check_pages_at_dpi
    click_tab 0
    local first again
    first=$(page_pixels)
    click_tab 1
    click_tab 2
    click_tab 0
    again=$(page_pixels)
    check_equal "the welcome page shown again is the same to the pixel" "$first" "$again"
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
}

# A move to a monitor of another DPI, as Windows announces it: the dialog takes the rectangle the
# message suggests and remakes what it paints, its pages still right. (Wine 8 has one DPI for all
# its monitors and never sends the message itself; the new DPI takes effect between runs, which the
# scenarios at each DPI check.)
scenario_dialog_takes_the_rectangle_of_a_dpi_change() {
    DISPLAY_DPI=96 DESKTOP_SIZE=800x600
    open_setup "$SETUP" || return
    driver dpi-changed "$DIALOG_TITLE" 144 20 10 790 590
    driver settle "$DIALOG_TITLE"
    check_equal "the dialog's rectangle after the change" "20 10 790 590" "$(driver window-rect "$DIALOG_TITLE")"
    check_fits_the_desktop
    check_pages_at_dpi
    check_painted_measures_at_dpi
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
    check_equal "exit code after Cancel" 0 "$SETUP_EXIT"
}
