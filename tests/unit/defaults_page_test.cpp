/*
 * Tests the Defaults page of the setup dialog against fake controls, printers, font faces, volumes
 * and messages. The fixture's Start replays the dialog's start-up in order: it fills the lists,
 * applies either a new or a stored record, matches printers and fonts, and sets the installation
 * directory, then checks that each radio set has exactly one button checked. Tests read the
 * controls, drive them through Click and Choose, which change the fake control first and then pass
 * the command to HandleDefaultsCommand, and finally call Gathered to see what Install would store.
 * Table-driven cases cover stored values, damaged codes, names that are gone or unterminated, and
 * font size text.
 */
#include "dialog/defaults_page.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "configuration/setup_dialog_record.h"
#include "dialog/control_groups.h"
#include "dialog/installation_directory.h"
#include "dialog/page_groups.h"
#include "dialog/requirements.h"
#include "fake_controls.h"
#include "fake_desktop.h"
#include "fake_messages.h"
#include "fake_volumes.h"
#include "rc_strings.h"
#include "resources/resource_ids.h"

namespace {

// Notification codes passed as the last argument of HandleDefaultsCommand; the click code is the
// one every button and check box test uses.
constexpr int kButtonClicked = 0;  // BN_CLICKED
constexpr int kDropDown = 7;       // CBN_DROPDOWN

// Each inner list is one group of mutually exclusive radio buttons. Start requires exactly one
// checked button per group after start-up, whatever record was applied.
const std::vector<std::vector<int>> kRadioSets = {
    {IDC_PICK_PRINTER_EVERY_TIME, IDC_USE_DEFAULT_PRINTER, IDC_USE_THIS_PRINTER},
    {IDC_PICK_FONT_EVERY_TIME, IDC_USE_THIS_FONT},
    {IDC_FILE_DISPLAY_NORMAL, IDC_FILE_DISPLAY_ENHANCED},
    {IDC_FOLDER_DISPLAY_NORMAL, IDC_FOLDER_DISPLAY_ENHANCED},
    {IDC_CATEGORY_PRINTER_FONT, IDC_CATEGORY_SORTING, IDC_CATEGORY_FILE_DISPLAY, IDC_CATEGORY_BACKDROP,
     IDC_CATEGORY_FOLDER_DISPLAY}};

// Fixture holding one dialog's fake environment and the record being edited; each test or table
// case starts it once through Start or StartInstalled.
class DefaultsPage : public ::testing::Test {
protected:
    // The printer and face lists are deliberately unsorted and mixed in letter case, so that tests
    // can see prefix and case-insensitive matching pick the right entry.
    void SetUp() override {
        printers.names = {"HP LaserJet 4", "Canon iP100", "brother HL-2030"};
        // "Arial" comes before "Arial Black" and "arial narrow", so the tests can check that an
        // exact face wins over longer faces that begin with it.
        fonts.faces = {"Times New Roman", "Arial", "Courier New", "Arial Black", "arial narrow"};
    }

    // The dialog's start-up, in its order; `stored` is the configuration of an existing installation.
    void Start(const SetupDialog* stored = nullptr) {
        // The record is initialised as new before anything else, so a new installation gathers
        // defaults and a stored record overwrites every field afterwards.
        InitNewRecord(record, strings);
        // One radio in the font set and one in the printer set are checked before any record is
        // applied, matching the state the dialog begins with; SetDefaultsFromRecord may then move
        // them.
        controls.SetChecked(IDC_PICK_FONT_EVERY_TIME, true);
        controls.SetChecked(IDC_USE_DEFAULT_PRINTER, true);
        FillDefaultsLists(controls, strings);
        // `installed` is also passed to the font, size and directory setters and to Gathered, so
        // it must be set before any of them run.
        installed = stored != nullptr;
        if (installed) {
            record = *stored;
            // The stored record's tab and text page are reset so the dialog opens on the
            // requirements tab at page 1, whatever the stored record holds.
            record.currentTab = kTabRequirements;
            record.currentTextPage = 1;
        }
        // Order matters: the lists must already be filled for the record's codes to select
        // entries, and CheckPrinters and the font step come after so they can override the printer
        // and font selection.
        SetDefaultsFromRecord(controls, strings, record);
        CheckPrinters(printers, controls, record);
        SetPrinterFontAndSize(controls, fonts, record, installed);
        SetInstallationDirectory(controls, programs, record, installed);
        SetPrinterFontChoices(controls, record);
        // Counts checked buttons per set; for the category set, a stored category of 2 must leave
        // only the third category button checked.
        for (const std::vector<int>& set : kRadioSets) {
            int checked = 0;
            for (int id : set) checked += controls.Checked(id) ? 1 : 0;
            EXPECT_EQ(checked, 1) << "radio set of " << set.front();
        }
    }

    // Builds an installed record with known printer, font, size 10 and directory, lets the test
    // change any field, then starts the dialog with it.
    void StartInstalled(const std::function<void(SetupDialog&)>& change) {
        SetupDialog stored;
        InitNewRecord(stored, strings);
        // strcpy relies on the short literals fitting the record's fixed-size text fields.
        std::strcpy(stored.printerName, "Canon iP100");
        std::strcpy(stored.fontName, "Courier New");
        stored.fontSize = 10;
        std::strcpy(stored.installationDirectory, "C:\\KOVA");
        // The change runs after the defaults are filled in, so a case only has to set the fields
        // it is about.
        change(stored);
        Start(&stored);
    }

    // The record as Install stores it: the directory from its field, then the settings.
    SetupDialog Gathered() {
        // A copy, so gathering never touches the fixture's record and a test can gather several
        // times after different clicks.
        SetupDialog gathered = record;
        FakeVolumes volumes;
        // The directory must gather without a problem, because the tests that follow check only
        // the settings; a new installation gathers the programs folder set at start-up.
        EXPECT_EQ(GatherInstallationDirectory(controls, volumes, gathered, installed).problem, DirectoryProblem::None);
        // Settings are gathered from the controls' current state, not from the record, so clicks
        // made with controls.Click alone still show up here.
        GatherSettings(controls, gathered);
        return gathered;
    }

    // A click as the user makes it: the control changes its own state, then the dialog hears of it.
    void Click(int id) {
        // The fake control updates its own checked state or text first, so the handler sees the
        // state after the click, as it would in the real dialog.
        controls.Click(id);
        // Every Click here must be handled; a false return means the page ignored a command it
        // owns.
        EXPECT_TRUE(HandleDefaultsCommand(controls, strings, table, record, id, kButtonClicked)) << id;
    }

    // Selects the entry by its text, then sends the selection-changed notification, so the handler
    // can react to the new selection.
    void Choose(int list, const std::string& entry) {
        controls.Choose(list, entry);
        EXPECT_TRUE(HandleDefaultsCommand(controls, strings, table, record, list, kSelectionChanged)) << list;
    }

    // Collects the visible controls minus the dialog frame (buttons, tab and banner strips,
    // spinner, icon), leaving only the controls of the page or category being shown.
    std::set<int> VisiblePageControls() const {
        std::set<int> ids;
        for (int id : controls.VisibleIds()) ids.insert(id);
        for (int frame : {IDC_INSTALL, IDC_CANCEL_BUTTON, IDC_UNINSTALL, IDC_TAB_STRIP, IDC_BANNER_STRIP,
                          IDC_PAGE_SPINNER, IDC_PROGRAM_ICON})
            ids.erase(frame);
        return ids;
    }

    // The real group table, so category tests compare visibility against the production grouping.
    const ControlGroupTable& table = kControlGroupTable;
    FakeControls controls;
    RcStrings strings;
    FakePrinters printers;
    // fonts is constructed from controls, which is declared just above; members are initialised in
    // declaration order, so moving controls below fonts would hand it an object not yet built.
    FakeFontFaces fonts{controls};
    FakeProgramsFolder programs;
    // Value-initialised, so every field starts at zero until Start fills it.
    SetupDialog record{};
    bool installed = false;
};

// The lists are sorted without regard to letter case: "contained file count" sorts before
// "Creation Date" although a capital C comes first in byte order.
TEST_F(DefaultsPage, ListsHoldTheirEntriesSortedAndEachCarriesItsCode) {
    FillDefaultsLists(controls, strings);
    using Items = std::vector<std::string>;
    EXPECT_EQ(controls.Items(IDC_FILE_SORT_KEY), (Items{"Creation Date", "Modification Date", "Name", "Size"}));
    EXPECT_EQ(controls.Items(IDC_FOLDER_SORT_KEY), (Items{"contained file count", "contained folder count",
                                                          "Creation Date", "Modification Date", "Name", "Size"}));
    EXPECT_EQ(controls.Items(IDC_FILE_DISPLAY_COLUMN),
              (Items{"Creation Date", "Modification Date", "Size", "Sort Parameter"}));
    EXPECT_EQ(controls.Items(IDC_FOLDER_DISPLAY_COLUMN),
              (Items{"contained file count", "contained folder count", "Creation Date", "Modification Date", "Size",
                     "Sort Parameter"}));
    for (int unitList : {IDC_FILE_SIZE_UNIT, IDC_FOLDER_SIZE_UNIT})
        EXPECT_EQ(controls.Items(unitList), (Items{"(Auto)", "bytes", "K", "Megabytes"}));

    // Each entry carries the code it stands for, wherever the sorting put it; the code tables of the
    // record name the entry of each code.
    using Codes = std::vector<int>;
    // Codes run in list order, so the folder lists' first entry "contained file count" carries
    // code 6 and "Size" carries 4; the file lists lack the two count entries and stay in code
    // order 1 to 4.
    for (int folderList : {IDC_FOLDER_SORT_KEY, IDC_FOLDER_DISPLAY_COLUMN})
        EXPECT_EQ(controls.Codes(folderList), (Codes{6, 5, 1, 2, 3, 4})) << folderList;
    for (int fileList : {IDC_FILE_SORT_KEY, IDC_FILE_DISPLAY_COLUMN})
        EXPECT_EQ(controls.Codes(fileList), (Codes{1, 2, 3, 4})) << fileList;
    for (int unitList : {IDC_FILE_SIZE_UNIT, IDC_FOLDER_SIZE_UNIT})
        EXPECT_EQ(controls.Codes(unitList), (Codes{0, 1, 2, 3})) << unitList;
    // Each position's code indexes the record's string table and must name that same entry, so the
    // code table and the displayed text cannot drift apart after sorting.
    for (int position = 0; position < 6; ++position) {
        EXPECT_EQ(controls.Items(IDC_FOLDER_SORT_KEY)[position],
                  strings.Text(kSortKeyStrings[controls.Codes(IDC_FOLDER_SORT_KEY)[position]]));
        EXPECT_EQ(controls.Items(IDC_FOLDER_DISPLAY_COLUMN)[position],
                  strings.Text(kDisplayColumnStrings[controls.Codes(IDC_FOLDER_DISPLAY_COLUMN)[position]]));
    }
    for (int position = 0; position < 4; ++position) {
        EXPECT_EQ(controls.Items(IDC_FILE_SORT_KEY)[position],
                  strings.Text(kSortKeyStrings[controls.Codes(IDC_FILE_SORT_KEY)[position]]));
        EXPECT_EQ(controls.Items(IDC_FILE_DISPLAY_COLUMN)[position],
                  strings.Text(kDisplayColumnStrings[controls.Codes(IDC_FILE_DISPLAY_COLUMN)[position]]));
        EXPECT_EQ(controls.Items(IDC_FILE_SIZE_UNIT)[position],
                  strings.Text(kSizeUnitStrings[controls.Codes(IDC_FILE_SIZE_UNIT)[position]]));
    }
}

// A new installation selects the first entry of each sorted list and stores that entry's code,
// e.g. folder sort key 6 for "contained file count", not 1.
TEST_F(DefaultsPage, NewInstallationOffersTheFirstEntriesAndStoresThem) {
    Start();
    EXPECT_EQ(controls.SelectedText(IDC_FILE_SORT_KEY), "Creation Date");
    EXPECT_EQ(controls.SelectedText(IDC_FOLDER_SORT_KEY), "contained file count");
    // Sorting starts off, with both order buttons on Ascending and the backdrop button on "Do
    // not".
    EXPECT_FALSE(controls.Checked(IDC_SORT_FILES));
    EXPECT_FALSE(controls.Checked(IDC_SORT_FOLDERS));
    EXPECT_EQ(controls.Text(IDC_FILE_SORT_ORDER), "Ascending");
    EXPECT_EQ(controls.Text(IDC_FOLDER_SORT_ORDER), "Ascending");
    EXPECT_TRUE(controls.Checked(IDC_FILE_DISPLAY_NORMAL));
    EXPECT_TRUE(controls.Checked(IDC_FOLDER_DISPLAY_NORMAL));
    for (int unit : {IDC_FILE_SIZE_UNIT, IDC_FOLDER_SIZE_UNIT}) EXPECT_EQ(controls.SelectedText(unit), "(Auto)");
    // The size unit controls stay disabled while the display column is not "Size", which holds for
    // a new record.
    for (int disabled :
         {IDC_FILE_SIZE_UNIT_LABEL, IDC_FILE_SIZE_UNIT, IDC_FOLDER_SIZE_UNIT_LABEL, IDC_FOLDER_SIZE_UNIT})
        EXPECT_FALSE(controls.Enabled(disabled)) << disabled;
    EXPECT_EQ(controls.Text(IDC_PRINT_BACKDROP), "Do not");
    EXPECT_TRUE(controls.Checked(IDC_PICK_FONT_EVERY_TIME));
    EXPECT_TRUE(controls.Checked(IDC_USE_DEFAULT_PRINTER));
    // With no stored font, "Arial" is selected and 12 is shown; the printer shown is the one the
    // fake printer set gives for a new installation.
    EXPECT_EQ(controls.SelectedText(IDC_FONT_LIST), "Arial");
    EXPECT_EQ(controls.Text(IDC_FONT_SIZE), "12");
    EXPECT_EQ(controls.SelectedText(IDC_PRINTER_LIST), "brother HL-2030");
    EXPECT_TRUE(controls.Checked(IDC_CATEGORY_PRINTER_FONT));

    // Everything shown at start-up must be stored unchanged when nothing is clicked.
    const SetupDialog saved = Gathered();
    EXPECT_EQ(saved.fileSortKey, 1);
    EXPECT_EQ(saved.folderSortKey, 6);
    EXPECT_EQ(saved.sortFiles, 0);
    EXPECT_EQ(saved.sortFolders, 0);
    // Column 0 means the normal display radio, even though the list still shows its first entry;
    // only the enhanced radio stores the list's code.
    EXPECT_EQ(saved.fileDisplayColumn, 0);
    EXPECT_EQ(saved.folderDisplayColumn, 0);
    EXPECT_EQ(saved.fileSizeUnit, 0);
    EXPECT_EQ(saved.folderSizeUnit, 0);
    EXPECT_STREQ(saved.fontName, "Arial");
    EXPECT_EQ(saved.fontSize, 12);
    EXPECT_STREQ(saved.printerName, "brother HL-2030");
    EXPECT_EQ(saved.pickFontEveryTime, 1);
    EXPECT_EQ(saved.useDefaultPrinter, 1);
    EXPECT_EQ(saved.pickPrinterEveryTime, 0);
    // For a new installation the directory is the fake programs folder that
    // SetInstallationDirectory filled into the field.
    EXPECT_EQ(saved.installationDirectory, programs.folder);
}

// One stored display setup and what it must show and store: stored column and unit codes,
// print-time flags, the texts selected in the four lists, then the codes gathered back.
struct DisplayCase {
    const char* name;
    int fileColumn, fileUnit, folderColumn, folderUnit;
    uint8_t fileAtPrintTime, folderAtPrintTime;
    const char* fileShown;
    const char* fileUnitShown;
    const char* folderShown;
    const char* folderUnitShown;
    int savedFileColumn, savedFileUnit, savedFolderColumn, savedFolderUnit;
};

// Rules traced by the rows: column 0 shows the list's first entry; a unit is kept only with column
// 3 ("Size") and otherwise shown as Auto and stored 0; an unknown unit code (9 or -1) falls back
// to Auto; an unknown column code (7 or 9) selects the first entry and stores its code, 1 for
// files and 6 for folders.
const DisplayCase kDisplayCases[] = {
    {"normal", 0, 0, 0, 0, 0, 0, "Creation Date", "(Auto)", "contained file count", "(Auto)", 0, 0, 0, 0},
    {"folder sizes in Megabytes", 0, 0, 3, 3, 0, 0, "Creation Date", "(Auto)", "Size", "Megabytes", 0, 0, 3, 3},
    {"file sizes in K", 3, 2, 1, 1, 0, 0, "Size", "K", "Creation Date", "(Auto)", 3, 2, 1, 0},
    {"other columns show and store Auto", 4, 3, 5, 2, 0, 0, "Sort Parameter", "(Auto)", "contained folder count",
     "(Auto)", 4, 0, 5, 0},
    {"chosen at print time", 3, 1, 6, 3, 1, 1, "Size", "bytes", "contained file count", "(Auto)", 3, 1, 6, 0},
    {"damaged unit codes", 3, 9, 3, -1, 0, 0, "Size", "(Auto)", "Size", "(Auto)", 3, 0, 3, 0},
    {"damaged column codes", 7, 0, 9, 0, 0, 0, "Creation Date", "(Auto)", "contained file count", "(Auto)", 1, 0, 6, 0},
};

// Runs every display row through a fresh installed start, then checks radios, list selections,
// enabled states and the gathered record.
TEST_F(DefaultsPage, DisplayCategoriesShowAndStoreTheirColumnsAndUnits) {
    for (const DisplayCase& c : kDisplayCases) {
        SCOPED_TRACE(c.name);
        // Reassigning gives each case fresh controls while keeping the same object that fonts was
        // constructed from.
        controls = FakeControls();
        StartInstalled([&](SetupDialog& stored) {
            stored.fileDisplayColumn = c.fileColumn;
            stored.fileSizeUnit = c.fileUnit;
            stored.folderDisplayColumn = c.folderColumn;
            stored.folderSizeUnit = c.folderUnit;
            stored.fileDisplayAtPrintTime = c.fileAtPrintTime;
            stored.folderDisplayAtPrintTime = c.folderAtPrintTime;
        });
        // The normal radio is checked only for column 0; any other code, damaged ones included,
        // checks enhanced.
        EXPECT_EQ(controls.Checked(IDC_FILE_DISPLAY_NORMAL), c.fileColumn == 0);
        EXPECT_EQ(controls.Checked(IDC_FOLDER_DISPLAY_NORMAL), c.folderColumn == 0);
        EXPECT_EQ(controls.SelectedText(IDC_FILE_DISPLAY_COLUMN), c.fileShown);
        EXPECT_EQ(controls.SelectedText(IDC_FILE_SIZE_UNIT), c.fileUnitShown);
        EXPECT_EQ(controls.SelectedText(IDC_FOLDER_DISPLAY_COLUMN), c.folderShown);
        EXPECT_EQ(controls.SelectedText(IDC_FOLDER_SIZE_UNIT), c.folderUnitShown);
        // The unit controls follow the display column alone, whatever the print-time flag.
        for (int id : {IDC_FILE_SIZE_UNIT_LABEL, IDC_FILE_SIZE_UNIT})
            EXPECT_EQ(controls.Enabled(id), c.fileColumn == 3) << id;
        for (int id : {IDC_FOLDER_SIZE_UNIT_LABEL, IDC_FOLDER_SIZE_UNIT})
            EXPECT_EQ(controls.Enabled(id), c.folderColumn == 3) << id;
        // A print-time flag disables the radios and the column list of its category, independently
        // of the unit controls' rule above.
        for (int id : {IDC_FILE_DISPLAY_NORMAL, IDC_FILE_DISPLAY_ENHANCED, IDC_FILE_DISPLAY_COLUMN})
            EXPECT_EQ(controls.Enabled(id), !c.fileAtPrintTime) << id;
        for (int id : {IDC_FOLDER_DISPLAY_NORMAL, IDC_FOLDER_DISPLAY_ENHANCED, IDC_FOLDER_DISPLAY_COLUMN})
            EXPECT_EQ(controls.Enabled(id), !c.folderAtPrintTime) << id;
        EXPECT_EQ(controls.Checked(IDC_FILE_DISPLAY_AT_PRINT_TIME), c.fileAtPrintTime != 0);
        EXPECT_EQ(controls.Checked(IDC_FOLDER_DISPLAY_AT_PRINT_TIME), c.folderAtPrintTime != 0);

        // The print-time flags are stored exactly as they were, while columns and units go through
        // the rules of the table.
        const SetupDialog saved = Gathered();
        EXPECT_EQ(saved.fileDisplayColumn, c.savedFileColumn);
        EXPECT_EQ(saved.fileSizeUnit, c.savedFileUnit);
        EXPECT_EQ(saved.folderDisplayColumn, c.savedFolderColumn);
        EXPECT_EQ(saved.folderSizeUnit, c.savedFolderUnit);
        EXPECT_EQ(saved.fileDisplayAtPrintTime, c.fileAtPrintTime);
        EXPECT_EQ(saved.folderDisplayAtPrintTime, c.folderAtPrintTime);
    }
}

// One stored sort setup: flags, keys and order values, the print-time flag, what must be shown,
// and the keys gathered back.
struct SortCase {
    const char* name;
    uint8_t sortFiles, sortFolders;
    int fileKey, folderKey, fileDescending, folderDescending;
    uint8_t atPrintTime;
    const char* fileKeyShown;
    const char* folderKeyShown;
    const char* fileOrder;
    const char* folderOrder;
    int savedFileKey, savedFolderKey;
};

// Sort keys are stored even when sorting is off or chosen at print time; a file key of 6 or a
// folder key of 8 is outside its list, so the first entry is shown and its code, 1 or 6, is
// stored.
const SortCase kSortCases[] = {
    {"none chosen", 0, 0, 0, 0, 0, 0, 0, "Creation Date", "contained file count", "Ascending", "Ascending", 1, 6},
    {"name and size, descending", 1, 1, 3, 4, 1, 1, 0, "Name", "Size", "Descending", "Descending", 3, 4},
    {"folder count", 0, 1, 2, 5, 0, 1, 0, "Modification Date", "contained folder count", "Ascending", "Descending", 2,
     5},
    {"chosen at print time", 1, 0, 4, 1, 1, 0, 1, "Size", "Creation Date", "Descending", "Ascending", 4, 1},
    {"damaged keys", 0, 0, 6, 8, 0, 0, 0, "Creation Date", "contained file count", "Ascending", "Ascending", 1, 6},
};

// Checks that the print-time flag only disables the sort inputs and never clears or changes the
// stored settings.
TEST_F(DefaultsPage, SortingShowsAndStoresItsSettingsEvenWhenChosenAtPrintTime) {
    for (const SortCase& c : kSortCases) {
        SCOPED_TRACE(c.name);
        controls = FakeControls();
        StartInstalled([&](SetupDialog& stored) {
            stored.sortFiles = c.sortFiles;
            stored.sortFolders = c.sortFolders;
            stored.fileSortKey = c.fileKey;
            stored.folderSortKey = c.folderKey;
            stored.fileSortDescending = c.fileDescending;
            stored.folderSortDescending = c.folderDescending;
            stored.sortAtPrintTime = c.atPrintTime;
        });
        EXPECT_EQ(controls.Checked(IDC_SORT_FILES), c.sortFiles != 0);
        EXPECT_EQ(controls.Checked(IDC_SORT_FOLDERS), c.sortFolders != 0);
        EXPECT_EQ(controls.Checked(IDC_SORT_AT_PRINT_TIME), c.atPrintTime != 0);
        EXPECT_EQ(controls.SelectedText(IDC_FILE_SORT_KEY), c.fileKeyShown);
        EXPECT_EQ(controls.SelectedText(IDC_FOLDER_SORT_KEY), c.folderKeyShown);
        EXPECT_EQ(controls.Text(IDC_FILE_SORT_ORDER), c.fileOrder);
        EXPECT_EQ(controls.Text(IDC_FOLDER_SORT_ORDER), c.folderOrder);
        // All six sort inputs follow the single print-time flag, the check box itself excluded.
        for (int id : {IDC_SORT_FILES, IDC_SORT_FOLDERS, IDC_FILE_SORT_KEY, IDC_FOLDER_SORT_KEY, IDC_FILE_SORT_ORDER,
                       IDC_FOLDER_SORT_ORDER})
            EXPECT_EQ(controls.Enabled(id), !c.atPrintTime) << id;

        const SetupDialog saved = Gathered();
        EXPECT_EQ(saved.sortFiles, c.sortFiles);
        EXPECT_EQ(saved.sortFolders, c.sortFolders);
        EXPECT_EQ(saved.fileSortKey, c.savedFileKey);
        EXPECT_EQ(saved.folderSortKey, c.savedFolderKey);
    }
}

// The backdrop button shows "Do" for a stored 1 and "Do not" for 0, whether or not it is chosen at
// print time; the flag only disables the button and its label.
TEST_F(DefaultsPage, BackdropShowsItsChoice) {
    struct Case {
        uint8_t print, atPrintTime;
        const char* text;
    };
    for (const Case& c : {Case{0, 0, "Do not"}, Case{1, 0, "Do"}, Case{1, 1, "Do"}, Case{0, 1, "Do not"}}) {
        SCOPED_TRACE(c.text + std::string(c.atPrintTime ? " at print time" : ""));
        controls = FakeControls();
        StartInstalled([&](SetupDialog& stored) {
            stored.printBackdrop = c.print;
            stored.backdropAtPrintTime = c.atPrintTime;
        });
        EXPECT_EQ(controls.Text(IDC_PRINT_BACKDROP), c.text);
        EXPECT_EQ(controls.Checked(IDC_BACKDROP_AT_PRINT_TIME), c.atPrintTime != 0);
        for (int id : {IDC_PRINT_BACKDROP, IDC_PRINT_BACKDROP_LABEL})
            EXPECT_EQ(controls.Enabled(id), !c.atPrintTime) << id;
    }
}

// One stored printer and font setup: the stored names and size, the three radio flags, the entries
// that must be selected, the radios that must be checked, and the names gathered back.
struct ChoiceCase {
    const char* name;
    const char* printerName;
    const char* fontName;
    int fontSize;
    uint8_t useDefaultPrinter, pickPrinterEveryTime, pickFontEveryTime;
    const char* printerShown;
    const char* fontShown;
    const char* sizeShown;
    int printerRadio, fontRadio;
    const char* savedPrinter;
    const char* savedFont;
};

// Names match at the beginning and without regard to case ("CANON" finds "Canon iP100", "ARIAL N"
// finds "arial narrow"); an exact face beats longer faces that begin with it; names found nowhere
// select nothing but are stored unchanged. A size of -3 is shown and stored as it is.
const ChoiceCase kChoiceCases[] = {
    {"exact names", "Canon iP100", "Courier New", 10, 1, 0, 1, "Canon iP100", "Courier New", "10",
     IDC_USE_DEFAULT_PRINTER, IDC_PICK_FONT_EVERY_TIME, "Canon iP100", "Courier New"},
    {"letter case differs", "CANON", "times", 14, 0, 1, 0, "Canon iP100", "Times New Roman", "14",
     IDC_PICK_PRINTER_EVERY_TIME, IDC_USE_THIS_FONT, "Canon iP100", "Times New Roman"},
    {"the face comes before longer faces", "HP", "Arial", 8, 0, 0, 0, "HP LaserJet 4", "Arial", "8",
     IDC_USE_THIS_PRINTER, IDC_USE_THIS_FONT, "HP LaserJet 4", "Arial"},
    {"beginning of a longer face", "brother", "ARIAL N", -3, 0, 0, 1, "brother HL-2030", "arial narrow", "-3",
     IDC_USE_THIS_PRINTER, IDC_PICK_FONT_EVERY_TIME, "brother HL-2030", "arial narrow"},
    {"printer and font gone", "Gone Printer", "Gone Font", 12, 0, 0, 0, "", "", "12", IDC_USE_THIS_PRINTER,
     IDC_USE_THIS_FONT, "Gone Printer", "Gone Font"},
};

// With both printer flags 0 the "use this printer" radio is checked, and with pickFontEveryTime 0
// "use this font" is.
TEST_F(DefaultsPage, PrinterAndFontFollowTheStoredNamesAndKeepThemWhenGone) {
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.name);
        controls = FakeControls();
        StartInstalled([&](SetupDialog& stored) {
            std::strcpy(stored.printerName, c.printerName);
            std::strcpy(stored.fontName, c.fontName);
            stored.fontSize = c.fontSize;
            stored.useDefaultPrinter = c.useDefaultPrinter;
            stored.pickPrinterEveryTime = c.pickPrinterEveryTime;
            stored.pickFontEveryTime = c.pickFontEveryTime;
        });
        // A case-insensitive prefix match shows and later stores the full installed name, e.g.
        // "times" becomes "Times New Roman".
        EXPECT_EQ(controls.SelectedText(IDC_PRINTER_LIST), c.printerShown);
        EXPECT_EQ(controls.SelectedText(IDC_FONT_LIST), c.fontShown);
        EXPECT_EQ(controls.Text(IDC_FONT_SIZE), c.sizeShown);
        EXPECT_TRUE(controls.Checked(c.printerRadio));
        EXPECT_TRUE(controls.Checked(c.fontRadio));

        // The stored size comes back unchanged even when negative, because Gathered does not check
        // it; FontSizeAccepted does.
        const SetupDialog saved = Gathered();
        EXPECT_STREQ(saved.printerName, c.savedPrinter);
        EXPECT_STREQ(saved.fontName, c.savedFont);
        EXPECT_EQ(saved.fontSize, c.fontSize);
        EXPECT_EQ(saved.useDefaultPrinter, c.useDefaultPrinter);
        EXPECT_EQ(saved.pickPrinterEveryTime, c.pickPrinterEveryTime);
        EXPECT_EQ(saved.pickFontEveryTime, c.pickFontEveryTime);
    }
}

// The radios are clicked on the controls only, without the handler, so this shows that gathering
// reads the radios themselves.
TEST_F(DefaultsPage, GatheredRadiosFollowTheUsersChoice) {
    Start();
    // "Use this printer" stores both printer flags as 0; only "pick printer every time" sets
    // pickPrinterEveryTime.
    controls.Click(IDC_USE_THIS_PRINTER);
    controls.Click(IDC_USE_THIS_FONT);
    SetupDialog saved = Gathered();
    EXPECT_EQ(saved.useDefaultPrinter, 0);
    EXPECT_EQ(saved.pickPrinterEveryTime, 0);
    EXPECT_EQ(saved.pickFontEveryTime, 0);
    controls.Click(IDC_PICK_PRINTER_EVERY_TIME);
    saved = Gathered();
    EXPECT_EQ(saved.useDefaultPrinter, 0);
    EXPECT_EQ(saved.pickPrinterEveryTime, 1);
}

// The stored size is the leading integer of the text: leading white space and a sign are skipped,
// anything after the digits is ignored, no digits give 0, and values outside 32 bits clamp to
// INT32_MAX or INT32_MIN.
TEST_F(DefaultsPage, FontSizeIsTheLeadingNumberOfItsText) {
    struct Case {
        const char* text;
        int32_t size;
    };
    // "- 5" gives 0 because white space between sign and digits ends the number; "1 2" stops at
    // the space and gives 1.
    const Case cases[] = {{"  42abc", 42},
                          {"abc", 0},
                          {"", 0},
                          {"-7", -7},
                          {"+13pt", 13},
                          {"\t 8", 8},
                          {"1 2", 1},
                          {"- 5", 0},
                          {"007", 7},
                          {"99999999999", INT32_MAX},
                          {"-99999999999", INT32_MIN}};
    Start();
    for (const Case& c : cases) {
        controls.SetText(IDC_FONT_SIZE, c.text);
        EXPECT_EQ(Gathered().fontSize, c.size) << "[" << c.text << "]";
    }
}

// With "Use this font" a size is accepted only when its leading integer is from 1 to 1638, so
// "12.5" and "42abc" pass but "0", "1639" and "x12" do not; with "Pick font every time" any text
// passes.
TEST_F(DefaultsPage, FontSizeIsCheckedOnlyForUseThisFont) {
    struct Case {
        const char* text;
        bool accepted;  // with "Use this font"; with "Pick font every time" every text is accepted
    };
    const Case cases[] = {{"12", true},     {"  42abc", true}, {"+13pt", true}, {"1", true},
                          {"1638", true},   {"12.5", true},    {"", false},     {"   ", false},
                          {"abc", false},   {"0", false},      {"-5", false},   {"1639", false},
                          {"99999", false}, {"- 5", false},    {"x12", false},  {"99999999999", false}};
    Start();
    for (const Case& c : cases) {
        controls.SetText(IDC_FONT_SIZE, c.text);
        controls.Click(IDC_USE_THIS_FONT);
        // FontSizeAccepted reads the radios from the controls, so toggling them with
        // controls.Click alone changes the result.
        EXPECT_EQ(FontSizeAccepted(controls), c.accepted) << "[" << c.text << "] use this font";
        controls.Click(IDC_PICK_FONT_EVERY_TIME);
        EXPECT_TRUE(FontSizeAccepted(controls)) << "[" << c.text << "] pick font every time";
    }
}

// An upgrade carries font size 0 from a cleared or older record: Update must not be refused for it,
// and the size is stored as it was.
TEST_F(DefaultsPage, AStoredFontSizeOf0IsKeptWhenTheFontIsPickedEveryTime) {
    StartInstalled([](SetupDialog& stored) {
        stored.fontSize = 0;
        stored.pickFontEveryTime = 1;
    });
    EXPECT_TRUE(FontSizeAccepted(controls));
    EXPECT_EQ(Gathered().fontSize, 0);
}

// A non-empty refused text is quoted in the message; an empty text gets its own prompt. Both use
// the same caption and a warning box with one OK button.
TEST_F(DefaultsPage, AFontSizeThatIsRefusedIsQuotedInItsMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"99999",
         "The font size \"99999\" is not a whole number from 1 to 1638. Please enter the size in points, such as 12."},
        {"", "Please enter a font size: a whole number of points from 1 to 1638, such as 12."},
    };
    Start();
    for (const Case& c : cases) {
        FakeMessages messages;
        controls.SetText(IDC_FONT_SIZE, c.text);
        ReportFontSizeProblem(controls, messages);
        // ReportFontSizeProblem must show exactly one message per call.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(messages.shown[0].caption, "Font Size");
        EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok | MessageStyle::IconWarning);
    }
}

// With no selection in any list, every code is gathered as 0, while the printer and font names
// fall back to the ones already in the record.
TEST_F(DefaultsPage, ListsWithoutSelectionGiveNoCodeAndKeepTheNames) {
    StartInstalled([](SetupDialog& stored) {
        stored.fileDisplayColumn = 2;
        stored.folderDisplayColumn = 3;
        stored.folderSizeUnit = 2;
    });
    for (int list : {IDC_FILE_SORT_KEY, IDC_FOLDER_SORT_KEY, IDC_FILE_DISPLAY_COLUMN, IDC_FOLDER_DISPLAY_COLUMN,
                     IDC_FILE_SIZE_UNIT, IDC_FOLDER_SIZE_UNIT, IDC_FONT_LIST, IDC_PRINTER_LIST})
        controls.Select(list, -1);
    const SetupDialog saved = Gathered();
    EXPECT_EQ(saved.fileSortKey, 0);
    EXPECT_EQ(saved.folderSortKey, 0);
    EXPECT_EQ(saved.fileDisplayColumn, 0);
    EXPECT_EQ(saved.folderDisplayColumn, 0);
    EXPECT_EQ(saved.fileSizeUnit, 0);
    EXPECT_EQ(saved.folderSizeUnit, 0);
    EXPECT_STREQ(saved.printerName, "Canon iP100");
    EXPECT_STREQ(saved.fontName, "Courier New");
}

// With no faces installed the font list is empty, and the stored name survives gathering instead
// of being replaced by nothing.
TEST_F(DefaultsPage, MachineWithoutTrueTypeFacesKeepsTheStoredFont) {
    fonts.faces.clear();
    StartInstalled([](SetupDialog&) {});
    EXPECT_TRUE(controls.Items(IDC_FONT_LIST).empty());
    EXPECT_STREQ(Gathered().fontName, "Courier New");
}

// Names longer than their record fields are cut to the first 254 characters; the size stays 12 and
// the padding bytes next to them stay zero.
TEST_F(DefaultsPage, LongNamesAreCutToTheirFields) {
    const std::string longPrinter(300, 'P');
    const std::string longFont(300, 'F');
    printers.names = {longPrinter};
    fonts.faces = {longFont};
    Start();
    const SetupDialog saved = Gathered();
    // strnlen bounds the read by kRecordTextSize, so the check works whether or not the cut name
    // is terminated.
    EXPECT_EQ(std::string(saved.printerName, strnlen(saved.printerName, kRecordTextSize)), longPrinter.substr(0, 254));
    EXPECT_EQ(std::string(saved.fontName, strnlen(saved.fontName, kRecordTextSize)), longFont.substr(0, 254));
    EXPECT_EQ(saved.fontSize, 12);
    for (uint8_t padding : saved.padding5) EXPECT_EQ(padding, 0);
    for (uint8_t padding : saved.padding6) EXPECT_EQ(padding, 0);
}

// Fields filled to their full size with no terminator are read only within the field: the printer
// search uses the field's Q characters as a prefix, and the directory shows all 259 of its
// characters.
TEST_F(DefaultsPage, StoredNamesWithoutTerminatorAreSoughtWithTheirFieldOnly) {
    SetupDialog stored;
    InitNewRecord(stored, strings);
    std::memset(stored.printerName, 'Q', sizeof stored.printerName);
    std::memset(stored.installationDirectory, 'D', sizeof stored.installationDirectory);
    // The installed name begins with 254 Q characters, so it matches only if the search stops at
    // the end of the field.
    printers.names = {std::string(254, 'Q') + " longer"};
    Start(&stored);
    EXPECT_EQ(controls.SelectedText(IDC_PRINTER_LIST), std::string(254, 'Q') + " longer");
    EXPECT_EQ(controls.Text(IDC_INSTALLATION_DIRECTORY), std::string(259, 'D'));
}

// Runs for both order buttons through a pointer to the record field each button controls.
TEST_F(DefaultsPage, SortOrderButtonsFlipBetweenAscendingAndDescending) {
    struct Case {
        int button;
        int32_t SetupDialog::*field;
    };
    for (const Case& c : {Case{IDC_FILE_SORT_ORDER, &SetupDialog::fileSortDescending},
                          Case{IDC_FOLDER_SORT_ORDER, &SetupDialog::folderSortDescending}}) {
        SCOPED_TRACE(c.button);
        controls = FakeControls();
        // Any nonzero stored value, here 7, shows as Descending; the first click then stores 0 and
        // the next stores 1, so clicks write only 0 or 1.
        StartInstalled([&](SetupDialog& stored) { stored.*c.field = 7; });
        EXPECT_EQ(controls.Text(c.button), "Descending");
        Click(c.button);
        EXPECT_EQ(record.*c.field, 0);
        EXPECT_EQ(controls.Text(c.button), "Ascending");
        Click(c.button);
        EXPECT_EQ(record.*c.field, 1);
        EXPECT_EQ(controls.Text(c.button), "Descending");
        // The gathered value is the record's last flip, 1.
        EXPECT_EQ(Gathered().*c.field, 1);
    }
}

// Each click flips printBackdrop in the record between 0 and 1 and relabels the button to match.
TEST_F(DefaultsPage, BackdropButtonFlipsBetweenDoAndDoNot) {
    Start();
    Click(IDC_PRINT_BACKDROP);
    EXPECT_EQ(record.printBackdrop, 1);
    EXPECT_EQ(controls.Text(IDC_PRINT_BACKDROP), "Do");
    Click(IDC_PRINT_BACKDROP);
    EXPECT_EQ(record.printBackdrop, 0);
    EXPECT_EQ(controls.Text(IDC_PRINT_BACKDROP), "Do not");
}

// Each print-time check box sets its flag in the record to 1 when checked and 0 when cleared, and
// disables or re-enables its inputs; display check boxes include their unit controls.
TEST_F(DefaultsPage, PrintTimeCheckBoxesDisableTheirInputsAndStoreTheFlag) {
    struct Case {
        int checkBox;
        uint8_t SetupDialog::*flag;
        std::vector<int> inputs;
    };
    const Case cases[] = {
        {IDC_SORT_AT_PRINT_TIME,
         &SetupDialog::sortAtPrintTime,
         {IDC_SORT_FILES, IDC_SORT_FOLDERS, IDC_FILE_SORT_ORDER, IDC_FILE_SORT_KEY, IDC_FOLDER_SORT_KEY,
          IDC_FOLDER_SORT_ORDER}},
        {IDC_BACKDROP_AT_PRINT_TIME, &SetupDialog::backdropAtPrintTime, {IDC_PRINT_BACKDROP, IDC_PRINT_BACKDROP_LABEL}},
        {IDC_FILE_DISPLAY_AT_PRINT_TIME,
         &SetupDialog::fileDisplayAtPrintTime,
         {IDC_FILE_DISPLAY_NORMAL, IDC_FILE_DISPLAY_ENHANCED, IDC_FILE_DISPLAY_COLUMN, IDC_FILE_SIZE_UNIT_LABEL,
          IDC_FILE_SIZE_UNIT}},
        {IDC_FOLDER_DISPLAY_AT_PRINT_TIME,
         &SetupDialog::folderDisplayAtPrintTime,
         {IDC_FOLDER_DISPLAY_NORMAL, IDC_FOLDER_DISPLAY_ENHANCED, IDC_FOLDER_DISPLAY_COLUMN, IDC_FOLDER_SIZE_UNIT_LABEL,
          IDC_FOLDER_SIZE_UNIT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkBox);
        controls = FakeControls();
        // Both display lists on "Size", so that every unit control is enabled to begin with.
        StartInstalled([](SetupDialog& stored) {
            stored.fileDisplayColumn = 3;
            stored.folderDisplayColumn = 3;
        });
        for (int id : c.inputs) ASSERT_TRUE(controls.Enabled(id)) << id;
        Click(c.checkBox);
        EXPECT_TRUE(controls.Checked(c.checkBox));
        EXPECT_EQ(record.*c.flag, 1);
        for (int id : c.inputs) EXPECT_FALSE(controls.Enabled(id)) << id;
        Click(c.checkBox);
        EXPECT_FALSE(controls.Checked(c.checkBox));
        EXPECT_EQ(record.*c.flag, 0);
        for (int id : c.inputs) EXPECT_TRUE(controls.Enabled(id)) << id;
        EXPECT_EQ(Gathered().*c.flag, 0);
    }
}

// Turning a display print-time check box off re-enables the unit controls only when the column
// list shows "Size", not merely because they were disabled by the flag.
TEST_F(DefaultsPage, SwitchingPrintTimeOffEnablesTheUnitsOnlyForSize) {
    struct Case {
        int checkBox, list, label, unit;
        const char* entry;
    };
    const Case cases[] = {
        {IDC_FILE_DISPLAY_AT_PRINT_TIME, IDC_FILE_DISPLAY_COLUMN, IDC_FILE_SIZE_UNIT_LABEL, IDC_FILE_SIZE_UNIT, "Size"},
        {IDC_FILE_DISPLAY_AT_PRINT_TIME, IDC_FILE_DISPLAY_COLUMN, IDC_FILE_SIZE_UNIT_LABEL, IDC_FILE_SIZE_UNIT,
         "Modification Date"},
        {IDC_FOLDER_DISPLAY_AT_PRINT_TIME, IDC_FOLDER_DISPLAY_COLUMN, IDC_FOLDER_SIZE_UNIT_LABEL, IDC_FOLDER_SIZE_UNIT,
         "Size"},
        {IDC_FOLDER_DISPLAY_AT_PRINT_TIME, IDC_FOLDER_DISPLAY_COLUMN, IDC_FOLDER_SIZE_UNIT_LABEL, IDC_FOLDER_SIZE_UNIT,
         "contained folder count"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.checkBox) + " " + c.entry);
        controls = FakeControls();
        Start();
        // Choosing through the handler applies the unit rule at once; the two clicks then turn the
        // flag on and off again.
        Choose(c.list, c.entry);
        Click(c.checkBox);
        Click(c.checkBox);
        const bool size = std::string(c.entry) == "Size";
        EXPECT_EQ(controls.Enabled(c.label), size);
        EXPECT_EQ(controls.Enabled(c.unit), size);
    }
}

// Walks every entry of both display lists through the handler; the unit controls are enabled for
// "Size" alone.
TEST_F(DefaultsPage, DisplayListsEnableTheirUnitsForSizeOnly) {
    Start();
    for (int list : {IDC_FILE_DISPLAY_COLUMN, IDC_FOLDER_DISPLAY_COLUMN}) {
        const int label = list == IDC_FILE_DISPLAY_COLUMN ? IDC_FILE_SIZE_UNIT_LABEL : IDC_FOLDER_SIZE_UNIT_LABEL;
        const int unit = list == IDC_FILE_DISPLAY_COLUMN ? IDC_FILE_SIZE_UNIT : IDC_FOLDER_SIZE_UNIT;
        for (const std::string& entry : controls.Items(list)) {
            Choose(list, entry);
            EXPECT_EQ(controls.Enabled(label), entry == "Size") << entry;
            EXPECT_EQ(controls.Enabled(unit), entry == "Size") << entry;
        }
    }
    // Choosing "Megabytes" for folders is stored as its code.
    Choose(IDC_FOLDER_DISPLAY_COLUMN, "Size");
    // The unit and the enhanced radio are set without the handler; gathering still stores "Size"
    // as 3 and "Megabytes" as 3 because it reads the controls.
    controls.Choose(IDC_FOLDER_SIZE_UNIT, "Megabytes");
    controls.Click(IDC_FOLDER_DISPLAY_ENHANCED);
    const SetupDialog saved = Gathered();
    EXPECT_EQ(saved.folderDisplayColumn, 3);
    EXPECT_EQ(saved.folderSizeUnit, 3);
}

// The handler returns false for the frame buttons, the printer and font radios and lists, the font
// size, the sort check boxes and lists, the unit lists and the directory button, and for display
// list notifications other than a selection change.
TEST_F(DefaultsPage, OnlyItsOwnCommandsAreHandled) {
    Start();
    controls.Choose(IDC_FILE_DISPLAY_COLUMN, "Size");
    // Other notifications of the display lists change nothing.
    EXPECT_FALSE(HandleDefaultsCommand(controls, strings, table, record, IDC_FILE_DISPLAY_COLUMN, kDropDown));
    EXPECT_FALSE(controls.Enabled(IDC_FILE_SIZE_UNIT));
    EXPECT_FALSE(HandleDefaultsCommand(controls, strings, table, record, IDC_FOLDER_DISPLAY_COLUMN, kDropDown));
    for (int id : {IDC_INSTALL, IDC_CANCEL_BUTTON, IDC_UNINSTALL, IDC_USE_DEFAULT_PRINTER, IDC_USE_THIS_PRINTER,
                   IDC_PICK_PRINTER_EVERY_TIME, IDC_PICK_FONT_EVERY_TIME, IDC_USE_THIS_FONT, IDC_FONT_LIST,
                   IDC_PRINTER_LIST, IDC_FONT_SIZE, IDC_SORT_FOLDERS, IDC_SORT_FILES, IDC_FOLDER_SORT_KEY,
                   IDC_FILE_SORT_KEY, IDC_FILE_SIZE_UNIT, IDC_FOLDER_SIZE_UNIT, IDC_CHANGE_DIRECTORY}) {
        EXPECT_FALSE(HandleDefaultsCommand(controls, strings, table, record, id, kButtonClicked)) << id;
    }
}

// For each category, the stored category is offset by 2 so the clicked button always differs from
// the one checked at start-up; e.g. with five categories, stored 2 and clicked 0.
TEST_F(DefaultsPage, CategoryButtonsShowTheirCategoryAndStoreIt) {
    const int buttons[] = {IDC_CATEGORY_PRINTER_FONT, IDC_CATEGORY_SORTING, IDC_CATEGORY_FILE_DISPLAY,
                           IDC_CATEGORY_BACKDROP, IDC_CATEGORY_FOLDER_DISPLAY};
    for (int category = 0; category < kDefaultsCategoryCount; ++category) {
        SCOPED_TRACE(category);
        controls = FakeControls();
        StartInstalled([&](SetupDialog& stored) { stored.defaultsCategory = (category + 2) % kDefaultsCategoryCount; });
        EXPECT_TRUE(controls.Checked(buttons[(category + 2) % kDefaultsCategoryCount]));
        // The Defaults tab is shown first, so that clicking a category shows only that category's
        // controls within the page.
        ShowTabPage(controls, table, record, kTabDefaults);
        Click(buttons[category]);
        EXPECT_EQ(record.defaultsCategory, category);
        // The controls visible after the click must be exactly the category's group from the
        // table, with the dialog frame removed by VisiblePageControls.
        const ControlGroup& group = table[kTabDefaults][category];
        std::set<int> expected;
        for (size_t i = 0; i < group.size(); ++i) expected.insert(group[i]);
        EXPECT_EQ(VisiblePageControls(), expected);
        for (int other = 0; other < kDefaultsCategoryCount; ++other) {
            EXPECT_EQ(controls.Checked(buttons[other]), other == category) << buttons[other];
        }
        // The category clicked is kept in the record and survives gathering.
        EXPECT_EQ(Gathered().defaultsCategory, category);
    }
}

}  // namespace
