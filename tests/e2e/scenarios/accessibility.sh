# What a person who does not see the screen hears of the setup dialog, read through the system's
# accessible objects as screen readers read them; and what a person who needs high contrast or no
# motion sees. All input is real X input on the scenario's display.

# Every control a person sees on the page on display is named by the text they see on it or beside
# it. Each argument is ID:LABEL, where LABEL is the control whose text names ID ("-" for its own
# text) or, quoted, the name itself.
check_names() {  # check_names WHERE ID:LABEL...
    local where=$1 pair id label expected
    shift
    for pair in "$@"; do
        id=${pair%%:*} label=${pair#*:}
        control_shown "$where: control $id is on display" "$DIALOG_TITLE" "$id"
        case "$label" in
            -) expected=$(control_text "$DIALOG_TITLE" "$id") ;;
            \"*) expected=${label//\"/} ;;
            *)
                control_shown "$where: the label of $id is on display" "$DIALOG_TITLE" "$label"
                expected=$(control_text "$DIALOG_TITLE" "$label")
                ;;
        esac
        check_equal "$where: the name of control $id" "$expected" "$(accessible "$id" name)"
    done
}

scenario_screen_reader_reads_pages_names_and_states() {
    open_setup "$SETUP" || return
    local banner
    banner=$(sed "s/@KOVA_VERSION@/$KOVA_VERSION/" "$ROOT/setup/resources/banner.txt.in")
    check_equal "the page is read as Welcome" Welcome "$(accessible $IDC_TAB_STRIP name)"
    check_equal "the Welcome text is read as plain text" "$WELCOME_PAGE" "$(page_text)"
    check_equal "each tab says its state" "(none)
ready
needs review
needs review" "$(tab_states)"
    check_equal "the tabs are read by their labels" "Welcome Requirements Defaults Installation" \
        "$(for tab in 1 2 3 4; do accessible $IDC_TAB_STRIP name $tab; done | paste -sd' ')"
    check_names "the frame" $IDC_INSTALL:- $IDC_CANCEL_BUTTON:- $IDC_BANNER_STRIP:"\"$banner\"" \
        $IDC_PROGRAM_ICON:'"KOVA"'

    click_tab 1
    check_equal "the page is read as Requirements" Requirements "$(accessible $IDC_TAB_STRIP name)"
    check_equal "the Requirements text is read with the printer count" "$(requirements_page 1)" "$(page_text)"

    click_tab 2
    check_equal "the Defaults text is read" "$DEFAULTS_PAGE" "$(page_text)"
    check_names "Printer/Font" $IDC_CATEGORY_PRINTER_FONT:- $IDC_CATEGORY_SORTING:- $IDC_CATEGORY_FILE_DISPLAY:- \
        $IDC_CATEGORY_FOLDER_DISPLAY:- $IDC_CATEGORY_BACKDROP:- $IDC_PICK_PRINTER_EVERY_TIME:- \
        $IDC_USE_DEFAULT_PRINTER:- $IDC_USE_THIS_PRINTER:- $IDC_PRINTER_LIST:$IDC_USE_THIS_PRINTER \
        $IDC_PICK_FONT_EVERY_TIME:- $IDC_USE_THIS_FONT:- $IDC_FONT_LIST:$IDC_USE_THIS_FONT \
        $IDC_FONT_SIZE:$IDC_FONT_SIZE_LABEL
    click_control "$DIALOG_TITLE" $IDC_CATEGORY_SORTING
    check_names "Sorting" $IDC_SORT_FILES:- $IDC_FILE_SORT_KEY:$IDC_SORT_FILES $IDC_FILE_SORT_ORDER:- \
        $IDC_SORT_FOLDERS:- $IDC_FOLDER_SORT_KEY:$IDC_SORT_FOLDERS $IDC_FOLDER_SORT_ORDER:- $IDC_SORT_AT_PRINT_TIME:-
    click_control "$DIALOG_TITLE" $IDC_CATEGORY_FILE_DISPLAY
    check_names "File display" $IDC_FILE_DISPLAY_NORMAL:- $IDC_FILE_DISPLAY_ENHANCED:- \
        $IDC_FILE_DISPLAY_COLUMN:$IDC_FILE_DISPLAY_ENHANCED $IDC_FILE_SIZE_UNIT:$IDC_FILE_SIZE_UNIT_LABEL \
        $IDC_FILE_DISPLAY_AT_PRINT_TIME:-
    click_control "$DIALOG_TITLE" $IDC_CATEGORY_FOLDER_DISPLAY
    check_names "Folder display" $IDC_FOLDER_DISPLAY_NORMAL:- $IDC_FOLDER_DISPLAY_ENHANCED:- \
        $IDC_FOLDER_DISPLAY_COLUMN:$IDC_FOLDER_DISPLAY_ENHANCED $IDC_FOLDER_SIZE_UNIT:$IDC_FOLDER_SIZE_UNIT_LABEL \
        $IDC_FOLDER_DISPLAY_AT_PRINT_TIME:-
    click_control "$DIALOG_TITLE" $IDC_CATEGORY_BACKDROP
    check_names "Backdrop" $IDC_PRINT_BACKDROP:'"Do not print the backdrop"' $IDC_BACKDROP_AT_PRINT_TIME:-

    click_tab 3
    check_equal "the Installation text is read" "$INSTALLATION_PAGE" "$(page_text)"
    check_names "Installation" $IDC_CHANGE_DIRECTORY:- $IDC_INSTALLATION_DIRECTORY:'"Installation directory"'
    check_equal "the directory is read as the box's value" "$(default_directory)" \
        "$(accessible $IDC_INSTALLATION_DIRECTORY value)"
    check_equal "the visited tabs are read as ready" "(none)
ready
ready
ready" "$(tab_states)"
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
}

scenario_screen_reader_reads_why_installation_cannot_proceed() {
    remove_printers
    open_setup "$SETUP" || { add_printer; return; }
    check_equal "Requirements says it cannot proceed" "cannot proceed" "$(accessible $IDC_TAB_STRIP description 2)"
    click_tab 1
    check_equal "the Requirements text says why" "$(requirements_page 0)" "$(page_text)"
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
    add_printer
}

# The pixels of control ID of the setup dialog, on the screen now, as text: "R G B" a line.
control_colours() {  # control_colours ID [INSET]
    local left top right bottom inset=${2:-0} shot="$SCENARIO_WORK/control.png"
    driver settle "$DIALOG_TITLE"
    import -display "$DISPLAY" -window root "$shot" 2>/dev/null
    read -r left top right bottom < <(driver rect "$DIALOG_TITLE" "$1")
    convert "$shot" -crop "$((right - left - 2 * inset))x$((bottom - top - 2 * inset))+$((left + inset))+$((top + inset))" \
        -depth 8 txt:- | sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# A dark scheme with yellow text, as a person with low vision may choose it. Windows paints a
# scheme's colours where no visual style draws, so the prefix's style (Wine's Light) is turned off.
use_dark_scheme() {
    local entry
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /t REG_SZ /d 0 /f \
        >/dev/null 2>&1
    for entry in "ButtonFace:0 0 0" "ButtonText:255 255 0" "Window:0 0 0" "WindowText:255 255 0" \
        "Menu:0 0 0" "MenuText:255 255 0"; do
        wine reg add 'HKCU\Control Panel\Colors' /v "${entry%%:*}" /d "${entry#*:}" /f >/dev/null 2>&1
    done
}

scenario_page_text_takes_the_schemes_text_colour() {
    use_dark_scheme
    open_setup "$SETUP" || return
    local pixels
    pixels=$(control_colours $IDC_TAB_STRIP 30)
    screenshot dark-scheme-welcome
    # The Welcome text covers some thousands of pixels, smoothed into the black face: shades of
    # yellow. Painted black, as before, it would leave the page black.
    check "the Welcome text is painted in the scheme's text colour" \
        test "$(awk '$1 == $2 && $3 == 0 && $1 > 0' <<<"$pixels" | wc -l)" -gt 2000
    check_equal "nothing on the page is painted in a colour of its own" "" \
        "$(awk '$1 != $2 || $3 != 0' <<<"$pixels" | sort -u | head -3)"
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
}

scenario_banner_stands_still_without_animations() {
    driver animation off
    open_setup "$SETUP" || { driver animation on; return; }
    local first second
    # The still banner is drawn a moment after the dialog opens.
    for _ in $(seq 20); do
        first=$(control_colours $IDC_BANNER_STRIP 2)
        [ "$(sort -u <<<"$first" | wc -l)" -gt 1 ] && break
        sleep 0.2
    done
    sleep 1
    second=$(control_colours $IDC_BANNER_STRIP 2)
    screenshot banner-standing-still
    check "the banner shows its text" test "$(sort -u <<<"$first" | wc -l)" -gt 1
    check "the banner a second later is the same" test "$first" = "$second"
    check_equal "the banner is read by its text" \
        "$(sed "s/@KOVA_VERSION@/$KOVA_VERSION/" "$ROOT/setup/resources/banner.txt.in")" \
        "$(accessible $IDC_BANNER_STRIP name)"
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
    driver animation on
    open_setup "$SETUP" || return
    first=$(control_colours $IDC_BANNER_STRIP 2)
    sleep 1
    second=$(control_colours $IDC_BANNER_STRIP 2)
    check "with animations on, the banner moves" test "$first" != "$second"
    click_control "$DIALOG_TITLE" $IDC_CANCEL_BUTTON
    wait_setup
}
