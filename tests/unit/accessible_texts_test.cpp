/*
 * Checks the plain-text forms the setup dialog offers to assistive software. Composed page texts
 * are converted from their brace directives into plain lines, page states map to words from the
 * string table, and tab labels keep a visible mark when colour is replaced. Every list and edit in
 * the resource script must also have a name shown with it. Plain is the shared converter helper.
 * TemplateListsAndEdits and ShownTogether read the script, the id header and the control-group
 * table to link each control to its label.
 */
#include "dialog/accessible_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/control_groups.h"
#include "rc_strings.h"
#include "render/page_text.h"
#include "resources/resource_ids.h"

namespace {

using namespace std::literals;

// Filling the buffer with '#' means strlen matches the returned length only if the converter wrote
// its terminator at that point.
std::string Plain(std::string_view miniRtf, size_t capacity = kPageTextSize) {
    std::vector<char> plain(capacity, '#');
    const size_t length = PlainPageText(miniRtf, plain);
    EXPECT_EQ(length, std::strlen(plain.data()));
    return plain.data();
}

// The page is composed into a buffer of kPageTextSize and must succeed before it is converted.
std::string PlainPage(const PageTextInputs& inputs) {
    RcStrings strings;
    std::array<char, kPageTextSize> text;
    EXPECT_TRUE(ComposePageText(strings, inputs, text));
    return Plain(text.data());
}

// Inputs follow the field order of PageTextInputs. The second and fifth fields switch the welcome
// and installation pages to their installed texts, and the third and fourth give the printer count
// and privilege shown on the requirements page.
TEST(AccessibleTexts, EveryPageReadsAsThePersonSeesIt) {
    const struct {
        const char* name;
        PageTextInputs inputs;
        std::string plain;
    } cases[] = {
        {"welcome",
         {0, false, 1, true, ""},
         "Welcome to KOVA Setup!\n\nKOVA is a utility that can print directories. It installs itself as an option "
         "that appears when you right-click either a folder or drive.\nTo begin the installation process, please "
         "review any yellow or red tabs that may be present, then press the \"Install\" button."},
        {"welcome back",
         {0, true, 1, true, "C:\\KOVA"},
         "Welcome back to KOVA Setup\n\nFeel free to modify your defaults or uninstall the software; an Uninstall "
         "button has been provided for that purpose."},
        {"requirements met",
         {1, false, 2, true, ""},
         "KOVA requires:\n1. A printer (I found 2)\n2. Sufficient privilege on the system to modify the registry "
         "(Yes)"},
        {"no printer",
         {1, false, 0, true, ""},
         "KOVA requires:\n1. A printer (I found 0)\n2. Sufficient privilege on the system to modify the registry "
         "(Yes)\n\nSince I didn't find any printers attached to this computer, installation cannot proceed. "
         "Connect a printer and rerun SETUP"},
        {"no printer and no privilege",
         {1, false, 0, false, ""},
         "KOVA requires:\n1. A printer (I found 0)\n2. Sufficient privilege on the system to modify the registry "
         "(No)\n\nSince I didn't find any printers attached to this computer, installation cannot proceed. Connect "
         "a printer and rerun SETUP\nSince you didn't have enough privilege to modify the registry on this system, "
         "you will not be able to install KOVA or make changes to settings on an installed version."},
        {"defaults",
         {2, false, 1, true, ""},
         "The settings you indicate here will be used whenever someone tries to print. To change the displayed "
         "category, select the desired section from the buttons in the lower right-hand corner."},
        {"installation", {3, false, 1, true, ""}, "Please choose an installation location:"},
        {"installed to", {3, true, 1, true, "C:\\Tools\\KOVA"}, "KOVA has been installed to C:\\Tools\\KOVA"},
    };
    // Streaming the case name identifies which page failed.
    for (const auto& c : cases) EXPECT_EQ(PlainPage(c.inputs), c.plain) << c.name;
}

TEST(AccessibleTexts, PlainTextEdges) {
    // The sv literals keep embedded NULs, so the last case shows conversion stopping at a NUL
    // although the view continues.
    const struct {
        std::string_view miniRtf;
        const char* plain;
    } cases[] = {
        {"before{reset}after"sv, "after"},  // the painter drops text before the first directive
        {"no directive at all"sv, ""},
        {"{reset}a{pre_linefeed}{pre_linefeed}{pre_linefeed}b"sv, "a\n\nb"},  // at most one empty line
        {"{post_linefeed}{carriage}{reset}a{carriage}{carriage}b{post_linefeed}"sv, "a\nb"},
        {"{center}A{center}B{reset}c"sv, "A\nB\nc"},  // each centred segment is a line
        {"{reset}a{bold}b{color255,0,0}c"sv, "abc"},  // font and colour changes stay on the line
        {"{reset}kept{bold"sv, "kept"},               // an unclosed directive ends the text
        {"{reset}a\0{reset}b"sv, "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Plain(c.miniRtf), c.plain) << c.miniRtf;
}

// Capacity 5 leaves room for 4 characters plus the terminator. "abcdef" is cut to "abcd", "abc"
// plus the newline from {carriage} fills the four exactly, capacity 1 holds only the terminator,
// and an empty span returns 0 with nothing written.
TEST(AccessibleTexts, PlainTextIsCutToItsBuffer) {
    EXPECT_EQ(Plain("{reset}abcdef{carriage}ghi", 5), "abcd");
    EXPECT_EQ(Plain("{reset}abc{carriage}ghi", 5), "abc\n");
    EXPECT_EQ(Plain("{reset}abc", 1), "");
    EXPECT_EQ(PlainPageText("{reset}abc", std::span<char>()), 0u);
}

// The state of the requirements page depends on printers and privilege, the defaults and
// installation pages depend only on their reviewed flag, and the welcome page and a number outside
// the tabs have no words.
TEST(AccessibleTexts, PageStatesInWords) {
    RcStrings strings;
    const struct {
        int page;
        int printers;
        uint8_t privilege;
        uint8_t reviewed;
        const char* words;
    } cases[] = {
        {kTabWelcome, 1, 1, 1, ""},
        {kTabRequirements, 1, 1, 0, "ready"},
        {kTabRequirements, 0, 1, 1, "cannot proceed"},
        {kTabRequirements, 3, 0, 1, "cannot proceed"},
        {kTabDefaults, 0, 0, 0, "needs review"},
        {kTabDefaults, 0, 0, 1, "ready"},
        {kTabInstallation, 0, 0, 0, "needs review"},
        {kTabInstallation, 1, 1, 1, "ready"},
        {7, 1, 1, 1, ""},
    };
    for (const auto& c : cases) {
        // Zero-initialised so every field the case does not set reads as zero.
        SetupDialog record{};
        record.printerCount = c.printers;
        record.registryPrivilege = c.privilege;
        record.defaultsReviewed = c.reviewed;
        // One reviewed flag drives both pages, which is enough because each page reads only its
        // own.
        record.installationReviewed = c.reviewed;
        EXPECT_EQ(strings.Text(PageStateString(StateOfPage(record, c.page))), c.words) << c.page << " " << c.words;
    }
}

// Wine never reports high contrast on, so the labels' look under it is checked here: the colours
// stay as they were without it, and with it every label takes the system's colour and each state
// that asks for something shows a mark of its own.
TEST(AccessibleTexts, TabLabelsShowTheirStateWithoutColourUnderHighContrast) {
    const struct {
        PageState state;
        LabelInk normal;
        char contrastMark;
    } cases[] = {
        {PageState::None, LabelInk::Strip, '\0'},
        {PageState::CannotProceed, LabelInk::Red, '!'},
        {PageState::NeedsReview, LabelInk::Yellow, '?'},
        {PageState::Ready, LabelInk::Green, '\0'},
    };
    // Without high contrast no state carries a mark. With it, every ink becomes the system colour.
    for (const auto& c : cases) {
        const TabLabelLook normal = LookOfTabLabel(c.state, false);
        EXPECT_EQ(normal.ink, c.normal);
        EXPECT_EQ(normal.mark, '\0');
        const TabLabelLook contrast = LookOfTabLabel(c.state, true);
        EXPECT_EQ(contrast.ink, LabelInk::System);
        EXPECT_EQ(contrast.mark, c.contrastMark);
    }
}

// A file that cannot be opened yields an empty string, which leaves the control count below at
// zero.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The template's lists and edits, by id, read from the resource script the image is made from.
std::vector<int> TemplateListsAndEdits() {
    std::map<std::string, int> ids;
    const std::string header = ReadFile(KOVA_RESOURCE_IDS_H);
    // Maps each IDC_ name in the id header to its decimal value.
    const std::regex define(R"(#define (IDC_\w+) (\d+))");
    for (std::sregex_iterator it(header.begin(), header.end(), define), end; it != end; ++it) {
        ids[(*it)[1]] = std::stoi((*it)[2]);
    }
    std::vector<int> controls;
    const std::string script = ReadFile(std::string(KOVA_SOURCE_DIR) + "/setup/resources/setup.rc");
    // Only CONTROL statements of class ComboBox or Edit are collected, in script order. ids.at
    // throws if the script uses a name the header does not define.
    const std::regex control(R"re(CONTROL "[^"]*", (IDC_\w+), "(ComboBox|Edit)")re");
    for (std::sregex_iterator it(script.begin(), script.end(), control), end; it != end; ++it) {
        controls.push_back(ids.at((*it)[1]));
    }
    return controls;
}

// True only when a single group on some page holds both ids. The two ids sitting in separate
// groups of the same page does not count.
bool ShownTogether(int control, int label) {
    for (const auto& page : kControlGroupTable) {
        for (const ControlGroup& group : page) {
            bool hasControl = false;
            bool hasLabel = false;
            for (size_t i = 0; i < group.size(); ++i) {
                hasControl |= group[i] == control;
                hasLabel |= group[i] == label;
            }
            if (hasControl && hasLabel) return true;
        }
    }
    return false;
}

// Windows names a list or an edit after the static before it in the template, which here is often
// another row's word or a hidden page's label: each one is named by a label on its own page.
TEST(AccessibleTexts, EveryListAndEditIsNamedByALabelOnItsPage) {
    RcStrings strings;
    const std::vector<int> controls = TemplateListsAndEdits();
    // The script holds ten such controls, so adding or removing a list or edit must update this
    // count.
    ASSERT_EQ(controls.size(), 10u);
    for (const int control : controls) {
        const ControlName* name = FindControlName(control);
        ASSERT_NE(name, nullptr) << control;
        // A control with a label must share a group with it. Without one, its name comes from a
        // string that must not be empty.
        if (name->label != 0) {
            EXPECT_TRUE(ShownTogether(control, name->label)) << control;
        } else {
            EXPECT_FALSE(strings.Text(name->string).empty()) << control;
        }
    }
    EXPECT_EQ(strings.Text(FindControlName(IDC_INSTALLATION_DIRECTORY)->string), "Installation directory");
    EXPECT_EQ(strings.Text(FindControlName(IDC_PROGRAM_ICON)->string), "KOVA");
    // IDC_INSTALL has no entry in the name table.
    EXPECT_EQ(FindControlName(IDC_INSTALL), nullptr);
}

}  // namespace
