/*
 * Tests the page texts of the setup dialog. ComposePageText picks and fills in string-table texts
 * for a tab from PageTextInputs into a kPageTextSize buffer and reports whether the tab was known.
 * RenderPageText draws a page of such text through RenderMiniRtf and uses ReportedTexts to show
 * the malformed-text box once per text. RcStrings supplies the string table and can override
 * single strings. Some tests lay the composed text out with FakeTextDevice to check which line
 * each reason lands on.
 */
#include "render/page_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fake_messages.h"
#include "fake_text_device.h"
#include "rc_strings.h"
#include "render/mini_rtf.h"
#include "resources/resource_ids.h"

namespace {

using ::testing::EndsWith;

// Fills the buffer with '#' first, so an expected empty string also shows that ComposePageText
// wrote a terminator. The known flag receives its result when a pointer is passed.
std::string Compose(Strings& strings, const PageTextInputs& inputs, bool* known = nullptr) {
    char text[kPageTextSize];
    std::memset(text, '#', sizeof text);
    const bool composed = ComposePageText(strings, inputs, text);
    if (known) *known = composed;
    return text;
}

// Tab 0 welcomes or welcomes back, the latter without the invitation to update when a note is set,
// there are no printers or there is no privilege. Tab 2 always gives the defaults. Tab 3 gives the
// installation text or the installed-to text with the directory. For an empty directory or a note,
// it gives the matching warning instead.
TEST(PageText, EachTabShowsItsText) {
    RcStrings strings;
    const std::string installedTo = "{reset}KOVA has been installed to C:\\Tools\\KOVA";
    const struct {
        PageTextInputs inputs;
        std::string text;
    } cases[] = {
        {{0, false, 1, true, ""}, strings.Text(IDS_WELCOME_TEXT)},
        {{0, true, 1, true, ""}, strings.Text(IDS_WELCOME_BACK_TEXT)},
        {{2, false, 0, false, ""}, strings.Text(IDS_DEFAULTS_TEXT)},
        {{2, true, 1, true, ""}, strings.Text(IDS_DEFAULTS_TEXT)},
        {{3, false, 1, true, "C:\\Tools\\KOVA"}, strings.Text(IDS_INSTALLATION_TEXT)},
        {{3, true, 1, true, "C:\\Tools\\KOVA"}, installedTo},
        // An installation without a directory: settings this setup cannot read, which it never saves over.
        {{3, true, 1, true, ""}, strings.Text(IDS_UNREADABLE_SETTINGS_TEXT)},
        {{3, true, 1, true, "C:\\Tools\\KOVA", InstalledNote::Unreadable}, strings.Text(IDS_UNREADABLE_SETTINGS_TEXT)},
        // Where the files are missing or a newer setup's, the page does not claim they are installed.
        {{3, true, 1, true, "C:\\Tools\\KOVA", InstalledNote::UnfinishedWork},
         "{reset}The last installation or removal of KOVA in C:\\Tools\\KOVA did not finish; SETUP tries again to "
         "complete it at its next start. Uninstall removes what is left."},
        {{3, true, 1, true, "C:\\Tools\\KOVA", InstalledNote::NewerSetupsWork},
         strings.Text(IDS_NEWER_SETUPS_WORK_TEXT)},
        // The invitation to modify the defaults only where Update is offered.
        {{0, true, 1, true, "", InstalledNote::Unreadable}, strings.Text(IDS_WELCOME_BACK_NO_UPDATE_TEXT)},
        {{0, true, 1, true, "", InstalledNote::UnfinishedWork}, strings.Text(IDS_WELCOME_BACK_NO_UPDATE_TEXT)},
        {{0, true, 1, true, "", InstalledNote::NewerSetupsWork}, strings.Text(IDS_WELCOME_BACK_NO_UPDATE_TEXT)},
        {{0, true, 0, true, ""}, strings.Text(IDS_WELCOME_BACK_NO_UPDATE_TEXT)},
        {{0, true, 1, false, ""}, strings.Text(IDS_WELCOME_BACK_NO_UPDATE_TEXT)},
        {{0, false, 0, false, "", InstalledNote::Unreadable}, strings.Text(IDS_WELCOME_TEXT)},
    };
    for (const auto& c : cases) {
        bool known = false;
        EXPECT_EQ(Compose(strings, c.inputs, &known), c.text)
            << c.inputs.tab << " " << c.inputs.installed << " " << static_cast<int>(c.inputs.note);
        EXPECT_TRUE(known);
    }
    // A tab outside 0 to 3 gives empty text and false.
    for (const int32_t tab : {-1, 4, 1000}) {
        bool known = true;
        EXPECT_EQ(Compose(strings, {tab, true, 1, true, "C:\\KOVA"}, &known), "");
        EXPECT_FALSE(known);
    }
}

// The Requirements text laid out in a box wide enough for every line: line number (from the top)
// to the words on it.
std::map<int32_t, std::string> RequirementsLines(int32_t printers, bool privilege) {
    RcStrings strings;
    const std::string text = Compose(strings, {1, false, printers, privilege, ""});
    FakeTextDevice device;
    FakeMessages messages;
    // A box 100000 wide keeps each text line on one drawn line, so the y of each word divided by
    // the normal font's height gives its line number.
    RenderMiniRtf(device, {0, 0, 100000, 1000}, text, 1, false, messages);
    EXPECT_TRUE(messages.shown.empty());
    std::map<int32_t, std::string> lines;
    for (const std::string& line : device.Drawn()) {
        // "out N 000000 x,y 'word'"
        const size_t comma = line.find(',');
        // std::stoi reads the y digits after the comma and stops at the blank before the quote.
        const int32_t y = std::stoi(line.substr(comma + 1));
        const size_t quote = line.find('\'');
        lines[y / kNormalFontMetrics.height] += line.substr(quote + 1, line.size() - quote - 2);
    }
    return lines;
}

TEST(PageText, RequirementsSayWhatIsMissing) {
    RcStrings strings;
    const std::string noPrinter = strings.Text(IDS_NO_PRINTER);
    const std::string noPrivilege = strings.Text(IDS_NO_PRIVILEGE);
    const struct {
        int32_t printers;
        bool privilege;
        const char* count;
        const char* answer;
        std::map<int32_t, std::string> reasons;  // line number to text, after the two requirement lines
    } cases[] = {
        {0, true, "(I found 0)", "(Yes)", {{5, noPrinter}}},    // two empty lines, then string 13
        {3, false, "(I found 3)", "(No)", {{6, noPrivilege}}},  // three empty lines, then string 22
        {1, true, "(I found 1)", "(Yes)", {}},                  // nothing follows
        {0, false, "(I found 0)", "(No)", {{5, noPrinter}, {6, noPrivilege}}},
    };
    for (const auto& c : cases) {
        std::map<int32_t, std::string> lines = RequirementsLines(c.printers, c.privilege);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_THAT(lines[1], EndsWith(c.count));
        EXPECT_THAT(lines[2], EndsWith(c.answer));
        lines.erase(0);
        lines.erase(1);
        lines.erase(2);
        EXPECT_EQ(lines, c.reasons) << c.printers << " " << c.privilege;
    }
}

// Each overridden string of 2000 '~' is cut to its own buffer. The defaults and requirements texts
// keep 1023 characters, a missing-requirement reason 253 and the installed-to text 259, and the
// whole stays within kPageTextSize - 1.
TEST(PageText, LongTextsAreCutToTheirBuffers) {
    const std::string longText(2000, '~');
    const struct {
        int id;
        PageTextInputs inputs;
        size_t shown;  // characters of the overridden string that appear
    } cases[] = {
        {IDS_DEFAULTS_TEXT, {2, false, 1, true, ""}, 1023},
        {IDS_REQUIREMENTS_TEXT, {1, false, 1, true, ""}, 1023},
        {IDS_NO_PRINTER, {1, false, 0, true, ""}, 253},
        {IDS_NO_PRIVILEGE, {1, false, 1, false, ""}, 253},
        {IDS_INSTALLED_TO_TEXT, {3, true, 1, true, "C:\\KOVA"}, 259},
    };
    for (const auto& c : cases) {
        RcStrings strings;
        strings.Override(c.id, longText);
        const std::string text = Compose(strings, c.inputs);
        EXPECT_EQ(std::count(text.begin(), text.end(), '~'), static_cast<long>(c.shown)) << c.id;
        EXPECT_LE(text.size(), kPageTextSize - 1);
    }
}

TEST(PageText, StoredDirectoryIsShownUpTo259Characters) {
    RcStrings strings;
    const std::string unterminated(300, 'd');  // a damaged record: no terminator in the field
    EXPECT_EQ(Compose(strings, {3, true, 1, true, unterminated}),
              "{reset}KOVA has been installed to " + std::string(259, 'd'));
    // A string_view holding an inner zero byte is read only up to it, so the trailing junk is
    // never shown.
    EXPECT_EQ(Compose(strings, {3, true, 1, true, std::string_view("C:\\KOVA\0junk", 12)}),
              "{reset}KOVA has been installed to C:\\KOVA");
}

constexpr TextRect kBox{10, 20, 110, 80};

// Seven lines at six to a page leave only '7' for page 2, drawn at the top of the box.
TEST(PageText, DrawsTheRequestedPageAndCountsThePages) {
    const std::string twoPages =
        "{reset}1{carriage,pre_linefeed}2{carriage,pre_linefeed}3{carriage,pre_linefeed}4"
        "{carriage,pre_linefeed}5{carriage,pre_linefeed}6{carriage,pre_linefeed}7";
    FakeTextDevice device;
    FakeMessages messages;
    ReportedTexts reported;
    EXPECT_EQ(RenderPageText(device, messages, reported, kBox, twoPages, 2), 2);
    EXPECT_EQ(device.Drawn(), std::vector<std::string>{"out N 000000 10,20 '7'"});
    EXPECT_TRUE(messages.shown.empty());
}

// The box runs its own message loop, in which the page is painted again.
class RepaintingMessages final : public Messages {
public:
    // Records the box, then paints again as the box's own loop would, before the box is answered
    // with OK.
    int Show(const char* text, const char* caption, uint32_t style) override {
        inner.Show(text, caption, style);
        if (repaint) repaint();
        return kAnswerOk;
    }
    FakeMessages inner;
    std::function<void()> repaint;
};

// The box repaints while it is open, and one box in all shows that the text counts as reported
// before the box appears; otherwise the repaint would show another. Later, the second text is
// reported once, well-formed text never, and first is not reported again after another text came
// between.
TEST(PageText, MalformedTextIsReportedOncePerText) {
    FakeTextDevice device;
    RepaintingMessages messages;
    ReportedTexts reported;
    const std::string first = "{reset}first{bold";
    const std::string second = "{reset}second{bold";
    const auto paint = [&](const std::string& text) {
        return RenderPageText(device, messages, reported, kBox, text, 1);
    };
    messages.repaint = [&] { paint(first); };
    EXPECT_EQ(paint(first), 1);
    messages.repaint = nullptr;
    paint(first);
    paint(first);
    ASSERT_EQ(messages.inner.shown.size(), 1u);
    EXPECT_EQ(messages.inner.shown[0].caption, "MiniRTF Error");

    paint(second);
    paint("{reset}fine");
    paint(second);
    paint(first);
    EXPECT_EQ(messages.inner.shown.size(), 2u);
}

}  // namespace
