/*
 * Moves the Defaults page's settings between its controls and the SetupDialog record. Tables tie
 * the controls to the record: kCodedLists gives each combo list a string table and a range of
 * codes, and DisplayCategory and SortOrder hold member pointers, so one routine serves both files
 * and folders. FillDefaultsLists tags every entry with its code before the Set functions select
 * entries by code. GatherSettings later reads the codes back, so the lists' own sorting never
 * matters. The toggle commands write their flag to the record at once and fix which controls are
 * enabled; HandleDefaultsCommand routes command IDs to them.
 */
#include "dialog/defaults_page.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "base/text_format.h"
#include "dialog/page_groups.h"
#include "resources/resource_ids.h"
#include "text/message_box.h"

namespace {

// Every string loaded from the table and every control text read here uses a buffer of this size.
constexpr int kStringCapacity = 255;  // 254 characters and the terminator

// A button's position here is its category number as stored in record.defaultsCategory, so
// Printer/Font is 0 and Folder display is 4; HandleDefaultsCommand maps a pressed button back to
// this index.
constexpr std::array<int, kDefaultsCategoryCount> kCategoryButtons = {IDC_CATEGORY_PRINTER_FONT, IDC_CATEGORY_SORTING,
                                                                      IDC_CATEGORY_FILE_DISPLAY, IDC_CATEGORY_BACKDROP,
                                                                      IDC_CATEGORY_FOLDER_DISPLAY};

// The inputs that choosing sorting at print time disables. SetSortingControls and
// ToggleSortAtPrintTime both use this list, so start-up and the toggle always enable the same
// controls.
constexpr std::initializer_list<int> kSortInputs = {IDC_SORT_FILES,    IDC_SORT_FOLDERS,    IDC_FILE_SORT_ORDER,
                                                    IDC_FILE_SORT_KEY, IDC_FOLDER_SORT_KEY, IDC_FOLDER_SORT_ORDER};

// Each list shows the codes first to end - 1 of a code table, every entry carrying its code; the
// lists sort their entries, so the codes, not the positions, say what an entry stands for.
struct CodedList {
    // The combo box that receives the entries.
    int list;
    // String IDs indexed by code: entry `code` shows the text of strings[code].
    const int* strings;
    // Codes first to end - 1 are added. Sort keys and display columns start at 1, so code 0 is
    // never an entry in those lists; size units start at 0.
    int first;
    int end;
};

// A file list and a folder list share a table, but the file list stops at its own count while the
// folder list takes the whole table, so the folder list can offer codes the file list lacks.
constexpr CodedList kCodedLists[] = {
    {IDC_FILE_SORT_KEY, kSortKeyStrings.data(), 1, kFileSortKeyCount},
    {IDC_FOLDER_SORT_KEY, kSortKeyStrings.data(), 1, static_cast<int>(kSortKeyStrings.size())},
    {IDC_FILE_DISPLAY_COLUMN, kDisplayColumnStrings.data(), 1, kFileDisplayColumnCount},
    {IDC_FOLDER_DISPLAY_COLUMN, kDisplayColumnStrings.data(), 1, static_cast<int>(kDisplayColumnStrings.size())},
    {IDC_FILE_SIZE_UNIT, kSizeUnitStrings.data(), 0, static_cast<int>(kSizeUnitStrings.size())},
    {IDC_FOLDER_SIZE_UNIT, kSizeUnitStrings.data(), 0, static_cast<int>(kSizeUnitStrings.size())},
};

// The file and the folder display categories work alike on their own controls and fields.
struct DisplayCategory {
    // The radio buttons for the plain display (column code 0) and for a display with a column
    // chosen from the list.
    int normal;
    int enhanced;
    int column;
    // The unit label and list are enabled only while the chosen column is kDisplayColumnSize.
    int unitLabel;
    int unit;
    int atPrintTime;
    // Member pointers let one routine read and write either the file fields or the folder fields
    // of the record.
    uint8_t SetupDialog::*atPrintTimeFlag;
    int32_t SetupDialog::*columnCode;
    int32_t SetupDialog::*unitCode;
};

// The file display's controls and record fields.
constexpr DisplayCategory kFileDisplay = {.normal = IDC_FILE_DISPLAY_NORMAL,
                                          .enhanced = IDC_FILE_DISPLAY_ENHANCED,
                                          .column = IDC_FILE_DISPLAY_COLUMN,
                                          .unitLabel = IDC_FILE_SIZE_UNIT_LABEL,
                                          .unit = IDC_FILE_SIZE_UNIT,
                                          .atPrintTime = IDC_FILE_DISPLAY_AT_PRINT_TIME,
                                          .atPrintTimeFlag = &SetupDialog::fileDisplayAtPrintTime,
                                          .columnCode = &SetupDialog::fileDisplayColumn,
                                          .unitCode = &SetupDialog::fileSizeUnit};

// The same roles for the folder display.
constexpr DisplayCategory kFolderDisplay = {.normal = IDC_FOLDER_DISPLAY_NORMAL,
                                            .enhanced = IDC_FOLDER_DISPLAY_ENHANCED,
                                            .column = IDC_FOLDER_DISPLAY_COLUMN,
                                            .unitLabel = IDC_FOLDER_SIZE_UNIT_LABEL,
                                            .unit = IDC_FOLDER_SIZE_UNIT,
                                            .atPrintTime = IDC_FOLDER_DISPLAY_AT_PRINT_TIME,
                                            .atPrintTimeFlag = &SetupDialog::folderDisplayAtPrintTime,
                                            .columnCode = &SetupDialog::folderDisplayColumn,
                                            .unitCode = &SetupDialog::folderSizeUnit};

// The button whose caption reads "Ascending" or "Descending", and the record field it flips.
struct SortOrder {
    int button;
    int32_t SetupDialog::*descending;
};

// One order button each for files and folders, so each flips only its own record field.
constexpr SortOrder kFileSortOrder = {IDC_FILE_SORT_ORDER, &SetupDialog::fileSortDescending};
constexpr SortOrder kFolderSortOrder = {IDC_FOLDER_SORT_ORDER, &SetupDialog::folderSortDescending};

// Applies the same enabled state to every listed control.
void EnableAll(Controls& controls, std::initializer_list<int> ids, bool enabled) {
    for (int id : ids) controls.Enable(id, enabled);
}

// Loads string `stringId` into a zeroed buffer and makes it the text of control `id`.
void SetTextFromString(Controls& controls, Strings& strings, int id, int stringId) {
    char text[kStringCapacity] = {};
    strings.Load(stringId, text, kStringCapacity);
    controls.SetText(id, text);
}

// Selects the entry that carries `code`; a code no entry carries (a damaged stored value, or 0 in a
// list without entry 0) selects the first entry.
void SelectCode(Controls& controls, int list, int code) {
    // Walks the positions until ItemCode returns a negative value, which ends the list. Example: a
    // sorted list holding codes 3, 1, 2 and asked for code 2 selects position 2.
    int position = 0;
    for (int found; (found = controls.ItemCode(list, position)) >= 0; ++position) {
        if (found == code) {
            controls.Select(list, position);
            return;
        }
    }
    // No entry carries the code, so the first entry is selected rather than none.
    controls.Select(list, 0);
}

// The code of the selected entry; 0 without a selection.
int SelectedCode(Controls& controls, int list) {
    // A negative position, meaning no selection, becomes code -1 here.
    const int position = controls.Selection(list);
    const int code = position < 0 ? -1 : controls.ItemCode(list, position);
    // Both no selection and a negative item code give 0. In the display lists 0 matches the plain
    // display; in the sort-key lists no entry carries it.
    return code < 0 ? 0 : code;
}

// Checks only the button of DisplayedCategory and unchecks the others; a category outside 0 to 4
// leaves every button unchecked.
void CheckCategoryButton(Controls& controls, const SetupDialog& record) {
    const int category = DisplayedCategory(record);
    for (int column = 0; column < kDefaultsCategoryCount; ++column) {
        controls.SetChecked(kCategoryButtons[column], column == category);
    }
}

// ---------------------------------------------------------------- setting from the record
void SetSortOrderText(Controls& controls, Strings& strings, const SortOrder& order, const SetupDialog& record) {
    // A nonzero descending field shows "Descending"; 0 shows "Ascending".
    SetTextFromString(controls, strings, order.button, record.*order.descending ? IDS_DESCENDING : IDS_ASCENDING);
}

void SetBackdropText(Controls& controls, Strings& strings, const SetupDialog& record) {
    // The button's caption reads "Do" or "Do not" from the record's flag.
    SetTextFromString(controls, strings, IDC_PRINT_BACKDROP, record.printBackdrop ? IDS_DO : IDS_DO_NOT);
}

// The print button and its label are disabled while the backdrop is chosen at print time, as
// ToggleBackdropAtPrintTime also does.
void SetBackdropControls(Controls& controls, Strings& strings, const SetupDialog& record) {
    SetBackdropText(controls, strings, record);
    controls.SetChecked(IDC_BACKDROP_AT_PRINT_TIME, record.backdropAtPrintTime);
    EnableAll(controls, {IDC_PRINT_BACKDROP, IDC_PRINT_BACKDROP_LABEL}, !record.backdropAtPrintTime);
}

// Order buttons get their captions and key lists get their codes even while disabled, so switching
// print time off later shows the stored values.
void SetSortingControls(Controls& controls, Strings& strings, const SetupDialog& record) {
    controls.SetChecked(IDC_SORT_FOLDERS, record.sortFolders);
    controls.SetChecked(IDC_SORT_FILES, record.sortFiles);
    controls.SetChecked(IDC_SORT_AT_PRINT_TIME, record.sortAtPrintTime);
    EnableAll(controls, kSortInputs, !record.sortAtPrintTime);
    SetSortOrderText(controls, strings, kFileSortOrder, record);
    SetSortOrderText(controls, strings, kFolderSortOrder, record);
    SelectCode(controls, IDC_FILE_SORT_KEY, record.fileSortKey);
    SelectCode(controls, IDC_FOLDER_SORT_KEY, record.folderSortKey);
}

// At start-up the unit controls follow the display column alone, whatever the print-time flag.
void SetDisplayControls(Controls& controls, const DisplayCategory& display, const SetupDialog& record) {
    // Column 0 stands for the plain display. Because 0 is not a list entry, SelectCode then
    // selects the list's first entry.
    const int column = record.*display.columnCode;
    const bool atPrintTime = record.*display.atPrintTimeFlag;
    controls.SetChecked(display.normal, column == 0);
    controls.SetChecked(display.enhanced, column != 0);
    // The list is filled before this runs, so SelectCode finds the stored column by its code.
    SelectCode(controls, display.column, column);
    EnableAll(controls, {display.column, display.normal, display.enhanced}, !atPrintTime);
    controls.SetChecked(display.atPrintTime, atPrintTime);
    // Example: a stored column other than Size disables the unit controls and selects unit code 0,
    // the first size unit, whatever unit the record holds.
    const bool showsSize = column == kDisplayColumnSize;
    EnableAll(controls, {display.unitLabel, display.unit}, showsSize);
    SelectCode(controls, display.unit, showsSize ? record.*display.unitCode : 0);
}

// A new installation selects the first entry. An installed one selects the first entry that begins
// with the stored name.
void SelectStoredName(Controls& controls, int list, const char (&name)[kRecordTextSize], bool installed) {
    if (!installed) {
        controls.Select(list, 0);
        return;
    }
    const std::string_view stored = RecordText(name);
    // The stored name is copied into a zeroed buffer so that FindPrefix receives a C string.
    char prefix[kRecordTextSize] = {};
    std::memcpy(prefix, stored.data(), stored.size());
    // Every entry begins with the empty text: the first one is selected without asking the list.
    controls.Select(list, prefix[0] == '\0' ? 0 : controls.FindPrefix(list, prefix));
}

// ---------------------------------------------------------------- gathering
bool DisplayListShowsSize(Controls& controls, const DisplayCategory& display) {
    // Reads the list's current selection, not the record, so that it follows the user's latest
    // choice.
    return SelectedCode(controls, display.column) == kDisplayColumnSize;
}

// The selected entry's text, cut to the field's 254 characters; without a selection the field
// keeps its value, so a stored printer or font that is gone is not lost.
void GatherSelectedName(Controls& controls, int list, char (&field)[kRecordTextSize]) {
    // With no selection the function returns at once and the field keeps its stored value.
    const int position = controls.Selection(list);
    if (position < 0) return;
    char text[kRecordTextSize] = {};
    // If ItemText fails, the field also keeps its stored value.
    if (controls.ItemText(list, position, text, kRecordTextSize) < 0) return;
    // The whole zeroed buffer is copied, so the field is padded with zeros after the text.
    std::memcpy(field, text, kRecordTextSize);
}

// The same six characters that std::isspace accepts in the C locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The leading decimal number after blanks and an optional sign; 0 without digits. Numbers beyond
// the 32-bit range stop at its ends.
int32_t LeadingNumber(const char* text) {
    while (IsBlank(*text)) ++text;
    // Example: "  -17pt" skips the blanks, notes the sign, reads 17 and returns -17; "  42abc"
    // gives 42; "abc" gives 0.
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // A negative number may reach 2147483648, so "-2147483648" comes out as INT32_MIN.
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Clamping at each digit keeps a long run of digits from overflowing the 64-bit value.
        // "99999999999" gives INT32_MAX.
        if (value > limit) value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// FontSizeAccepted and GatherSettings both read the size through this function, so the number that
// is checked is the number that is stored.
int32_t GatherFontSize(Controls& controls) {
    char text[kStringCapacity] = {};
    controls.GetText(IDC_FONT_SIZE, text, kStringCapacity);
    return LeadingNumber(text);
}

// Example: 0 and 1639 are rejected; 1 and 1638 are accepted.
bool FontSizeInRange(int32_t size) { return size >= kSmallestFontSize && size <= kLargestFontSize; }

// The plain radio button stores column 0. Otherwise the list's code is stored.
void GatherDisplay(Controls& controls, const DisplayCategory& display, SetupDialog& record) {
    record.*display.columnCode = controls.IsChecked(display.normal) ? 0 : SelectedCode(controls, display.column);
    // The unit is read even while its list is disabled, so a disabled list stores whatever entry
    // it shows.
    record.*display.unitCode = SelectedCode(controls, display.unit);
}

// ---------------------------------------------------------------- toggles
uint8_t Flipped(uint8_t flag) { return flag ? 0 : 1; }

// Flips the int32 field between 0 and 1, then rewrites the caption from the new value.
void ToggleSortOrder(Controls& controls, Strings& strings, const SortOrder& order, SetupDialog& record) {
    record.*order.descending = record.*order.descending ? 0 : 1;
    SetSortOrderText(controls, strings, order, record);
}

// Choosing at print time disables the category's inputs, and with them the unit label and list:
// the unit then belongs to the choice made when printing. Switching it off again enables the unit
// controls exactly when the display list shows "Size", as a change of that list does.
void ToggleDisplayAtPrintTime(Controls& controls, const DisplayCategory& display, SetupDialog& record) {
    // Flipped turns any nonzero flag into 0 and 0 into 1.
    record.*display.atPrintTimeFlag = Flipped(record.*display.atPrintTimeFlag);
    const bool atPrintTime = record.*display.atPrintTimeFlag;
    EnableAll(controls, {display.normal, display.enhanced, display.column}, !atPrintTime);
    // The unit controls are re-enabled only when print time is off and the list's current
    // selection is Size.
    const bool unitsEnabled = !atPrintTime && DisplayListShowsSize(controls, display);
    EnableAll(controls, {display.unitLabel, display.unit}, unitsEnabled);
}

// While print time is on, the list is disabled and cannot change, so only the selected column
// decides here.
void DisplayColumnChanged(Controls& controls, const DisplayCategory& display) {
    EnableAll(controls, {display.unitLabel, display.unit}, DisplayListShowsSize(controls, display));
}

}  // namespace

// Must run before any Set function, because the selections are made by searching these codes.
void FillDefaultsLists(Controls& controls, Strings& strings) {
    for (const CodedList& coded : kCodedLists) {
        for (int code = coded.first; code < coded.end; ++code) {
            char text[kStringCapacity] = {};
            strings.Load(coded.strings[code], text, kStringCapacity);
            // A sorted list can insert the entry anywhere, so its code is attached at the position
            // AddString returns; a failed add (negative position) is skipped.
            const int position = controls.AddString(coded.list, text);
            if (position >= 0) controls.SetItemCode(coded.list, position, code);
        }
    }
}

// The record must already be loaded; the category button is checked again by SetPrinterFontChoices
// at the end of start-up.
void SetDefaultsFromRecord(Controls& controls, Strings& strings, const SetupDialog& record) {
    SetBackdropControls(controls, strings, record);
    SetSortingControls(controls, strings, record);
    SetDisplayControls(controls, kFileDisplay, record);
    SetDisplayControls(controls, kFolderDisplay, record);
    CheckCategoryButton(controls, record);
}

// The printer list must already be filled. The font list is filled here, right before its
// selection is made.
void SetPrinterFontAndSize(Controls& controls, FontFaces& fonts, const SetupDialog& record, bool installed) {
    SelectStoredName(controls, IDC_PRINTER_LIST, record.printerName, installed);
    fonts.AddTrueTypeFaces(IDC_FONT_LIST);
    SelectStoredName(controls, IDC_FONT_LIST, record.fontName, installed);
    // A new installation shows 12. An installed one shows the stored size, which may be 0 after an
    // upgrade.
    char size[16] = "12";
    if (installed) FormatText(size, sizeof size, "%d", static_cast<int>(record.fontSize));
    controls.SetText(IDC_FONT_SIZE, size);
}

// "Use this font" is checked exactly when "Pick font every time" is not. "Use this printer" is
// checked only when neither of the other two printer choices is set.
void SetPrinterFontChoices(Controls& controls, const SetupDialog& record) {
    controls.SetChecked(IDC_PICK_FONT_EVERY_TIME, record.pickFontEveryTime);
    controls.SetChecked(IDC_USE_THIS_FONT, !record.pickFontEveryTime);
    controls.SetChecked(IDC_USE_DEFAULT_PRINTER, record.useDefaultPrinter);
    controls.SetChecked(IDC_PICK_PRINTER_EVERY_TIME, record.pickPrinterEveryTime);
    controls.SetChecked(IDC_USE_THIS_PRINTER, !record.useDefaultPrinter && !record.pickPrinterEveryTime);
    CheckCategoryButton(controls, record);
}

// The print-time flags, sort orders and backdrop choice are not read here, because their commands
// already keep them in the record.
void GatherSettings(Controls& controls, SetupDialog& record) {
    record.sortFiles = controls.IsChecked(IDC_SORT_FILES);
    record.fileSortKey = SelectedCode(controls, IDC_FILE_SORT_KEY);
    record.sortFolders = controls.IsChecked(IDC_SORT_FOLDERS);
    record.folderSortKey = SelectedCode(controls, IDC_FOLDER_SORT_KEY);
    GatherDisplay(controls, kFolderDisplay, record);
    GatherDisplay(controls, kFileDisplay, record);
    GatherSelectedName(controls, IDC_FONT_LIST, record.fontName);
    // When fonts are picked at print time, any text is stored as its leading number, such as 0 for
    // an empty field.
    record.fontSize = GatherFontSize(controls);
    GatherSelectedName(controls, IDC_PRINTER_LIST, record.printerName);
    record.pickFontEveryTime = controls.IsChecked(IDC_PICK_FONT_EVERY_TIME);
    record.useDefaultPrinter = controls.IsChecked(IDC_USE_DEFAULT_PRINTER);
    record.pickPrinterEveryTime = controls.IsChecked(IDC_PICK_PRINTER_EVERY_TIME);
}

// With "Pick font every time" the size is not used to print, so it is stored as it reads: an
// upgraded configuration holds 0, which must not block an Update of settings the user never touched.
bool FontSizeAccepted(Controls& controls) {
    // Example: with "Use this font" unchecked, the text "abc" is accepted; with it checked, "abc"
    // reads as 0 and is rejected.
    return !controls.IsChecked(IDC_USE_THIS_FONT) || FontSizeInRange(GatherFontSize(controls));
}

void ReportFontSizeProblem(Controls& controls, Messages& messages) {
    char size[kStringCapacity] = {};
    controls.GetText(IDC_FONT_SIZE, size, kStringCapacity);
    // An empty field gets a prompt for a number; any other text is quoted back in the warning.
    if (size[0] == '\0') {
        ShowMessage(messages, kFontSizeProblemCaption, kWarningBox,
                    "Please enter a font size: a whole number of points from %d to %d, such as 12.",
                    static_cast<int>(kSmallestFontSize), static_cast<int>(kLargestFontSize));
    } else {
        ShowMessage(messages, kFontSizeProblemCaption, kWarningBox,
                    "The font size \"%s\" is not a whole number from %d to %d. Please enter the size in points, "
                    "such as 12.",
                    size, static_cast<int>(kSmallestFontSize), static_cast<int>(kLargestFontSize));
    }
}

// Stores the category first, so CheckCategoryButton checks the new button before the category's
// controls are shown.
void ChooseDefaultsCategory(Controls& controls, const ControlGroupTable& table, SetupDialog& record, int category) {
    record.defaultsCategory = category;
    CheckCategoryButton(controls, record);
    ShowDefaultsCategory(controls, table, category);
}

void ToggleFileSortOrder(Controls& controls, Strings& strings, SetupDialog& record) {
    ToggleSortOrder(controls, strings, kFileSortOrder, record);
}

void ToggleFolderSortOrder(Controls& controls, Strings& strings, SetupDialog& record) {
    ToggleSortOrder(controls, strings, kFolderSortOrder, record);
}

// Only flips the flag and enables or disables the inputs; the key and order values are left as
// they are.
void ToggleSortAtPrintTime(Controls& controls, SetupDialog& record) {
    record.sortAtPrintTime = Flipped(record.sortAtPrintTime);
    EnableAll(controls, kSortInputs, !record.sortAtPrintTime);
}

void ToggleFileDisplayAtPrintTime(Controls& controls, SetupDialog& record) {
    ToggleDisplayAtPrintTime(controls, kFileDisplay, record);
}

void ToggleFolderDisplayAtPrintTime(Controls& controls, SetupDialog& record) {
    ToggleDisplayAtPrintTime(controls, kFolderDisplay, record);
}

// Flips the flag and enables the print button and its label only while the flag is off.
void ToggleBackdropAtPrintTime(Controls& controls, SetupDialog& record) {
    record.backdropAtPrintTime = Flipped(record.backdropAtPrintTime);
    EnableAll(controls, {IDC_PRINT_BACKDROP, IDC_PRINT_BACKDROP_LABEL}, !record.backdropAtPrintTime);
}

// Flips the flag and updates the button's caption from the new value.
void TogglePrintBackdrop(Controls& controls, Strings& strings, SetupDialog& record) {
    record.printBackdrop = Flipped(record.printBackdrop);
    SetBackdropText(controls, strings, record);
}

// The file display list's selection changed.
void FileDisplayColumnChanged(Controls& controls) { DisplayColumnChanged(controls, kFileDisplay); }

void FolderDisplayColumnChanged(Controls& controls) { DisplayColumnChanged(controls, kFolderDisplay); }

// The category buttons are checked first, through their table. The named toggles then run on any
// notification their IDs bring.
bool HandleDefaultsCommand(Controls& controls, Strings& strings, const ControlGroupTable& table, SetupDialog& record,
                           int controlId, int notification) {
    for (int category = 0; category < kDefaultsCategoryCount; ++category) {
        if (controlId == kCategoryButtons[category]) {
            ChooseDefaultsCategory(controls, table, record, category);
            return true;
        }
    }
    switch (controlId) {
        case IDC_FILE_SORT_ORDER:
            ToggleFileSortOrder(controls, strings, record);
            return true;
        case IDC_FOLDER_SORT_ORDER:
            ToggleFolderSortOrder(controls, strings, record);
            return true;
        case IDC_SORT_AT_PRINT_TIME:
            ToggleSortAtPrintTime(controls, record);
            return true;
        case IDC_FILE_DISPLAY_AT_PRINT_TIME:
            ToggleFileDisplayAtPrintTime(controls, record);
            return true;
        case IDC_FOLDER_DISPLAY_AT_PRINT_TIME:
            ToggleFolderDisplayAtPrintTime(controls, record);
            return true;
        case IDC_PRINT_BACKDROP:
            TogglePrintBackdrop(controls, strings, record);
            return true;
        case IDC_BACKDROP_AT_PRINT_TIME:
            ToggleBackdropAtPrintTime(controls, record);
            return true;
        case IDC_FILE_DISPLAY_COLUMN:
            // Other notifications from the display lists return false, so the dialog procedure
            // leaves them to the dialog manager.
            if (notification != kSelectionChanged) return false;
            FileDisplayColumnChanged(controls);
            return true;
        case IDC_FOLDER_DISPLAY_COLUMN:
            if (notification != kSelectionChanged) return false;
            FolderDisplayColumnChanged(controls);
            return true;
        // An ID that is not this page's returns false without touching the record.
        default:
            return false;
    }
}
