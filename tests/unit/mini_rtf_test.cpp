/*
 * Tests RenderMiniRtf, which reads brace-enclosed directives and the text segments between them,
 * lays the words out in a box page by page, draws only the requested page and returns the page
 * count. FakeTextDevice records each font choice, colour, measurement and drawing as a log string,
 * and FakeMessages collects error boxes. The layout cases run through both a drawing pass and a
 * measure-only pass, which must count the same pages. Further tests cover colour arguments, the
 * plain colour, malformed directives, cut limits, and paging across whole composed page texts.
 */
#include "render/mini_rtf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_messages.h"
#include "fake_text_device.h"
#include "rc_strings.h"
#include "render/page_text.h"

namespace {

using ::testing::StartsWith;

// 100 wide, 60 high: 20 normal characters to a line, 6 normal lines to a page.
constexpr TextRect kBox{10, 20, 110, 80};

// Holds everything one render leaves behind: the returned page count, the device log and the boxes
// shown.
struct Rendered {
    int32_t pages;
    std::vector<std::string> log;
    std::vector<ShownMessage> boxes;
};

// Fresh fakes on every call keep one render's log and boxes out of the next.
Rendered Render(std::string_view text, int32_t page = 1, bool measureOnly = false, TextRect box = kBox) {
    FakeTextDevice device;
    FakeMessages messages;
    const int32_t pages = RenderMiniRtf(device, box, text, page, measureOnly, messages);
    return {pages, device.log, messages.shown};
}

std::string Repeat(char c, size_t count) { return std::string(count, c); }

// Log entries read font X, color followed by six hex digits, out X colour x,y 'text' for a flowing
// word, and calc or ctr with a rectangle for a centred line. X names the font: E is the one the
// device starts with, N normal, B bold and T title. 123456 is the device's starting colour.
struct LayoutCase {
    const char* name;
    std::string text;
    int32_t page;
    std::vector<std::string> log;
    int32_t pages;
};

// From the expected logs, N is 5 wide and 10 high, E 9 high, B 12 high and T 16 high. The vector
// is built once on first use and kept for the life of the test program, since ValuesIn copies from
// it at instantiation.
const std::vector<LayoutCase>& LayoutCases() {
    static const std::string a19 = Repeat('a', 19);
    // Text before the first brace is skipped. Keywords match case-sensitively anywhere in the
    // directive body and act once, however often they are repeated. Reset sets the plain colour
    // and the normal font after the directive's other keywords, whatever their order. Centring
    // lasts until a reset, and {} starts a new segment without changing the style. Six normal
    // lines fill a page, so the page-2 cases draw their seventh line at the top of the box.
    static const std::vector<LayoutCase> cases = {
        {"LeadingTextIgnored", "ab}cd {reset}x", 1, {"color 000000", "font N", "out N 000000 10,20 'x'"}, 1},
        {"KeywordsAreCaseSensitive", "{Bold}ab", 1, {"out E 123456 10,20 'ab'"}, 1},
        {"KeywordIsASubstring", "{xboldx}ab", 1, {"font B", "out B 123456 10,20 'ab'"}, 1},
        {"RepeatedKeywordActsOnce", "{bold,bold}ab", 1, {"font B", "out B 123456 10,20 'ab'"}, 1},
        {"ResetWinsOverTitle",
         "{reset,title}ab",
         1,
         {"font T", "color 000000", "font N", "out N 000000 10,20 'ab'"},
         1},
        {"ResetWinsOverColor",
         "{color255,0,0,reset}ab",
         1,
         {"color 0000ff", "color 000000", "font N", "out N 000000 10,20 'ab'"},
         1},
        {"WelcomeOpening",
         "{center,title,post_linefeed}Welcome!{reset}Hi there",
         1,
         {"font T", "calc 10,20,110,36 'Welcome!'", "ctr T 123456 10,20,110,36 'Welcome!'", "color 000000", "font N",
          "out N 000000 10,52 'Hi '", "out N 000000 25,52 'there'"},
         1},
        {"CentringPersistsUntilReset",
         "{center}AA{bold}BB{reset}c",
         1,
         {"calc 10,20,110,29 'AA'", "ctr E 123456 10,20,110,29 'AA'", "font B", "calc 10,29,110,41 'BB'",
          "ctr B 123456 10,29,110,41 'BB'", "color 000000", "font N", "out N 000000 10,41 'c'"},
         1},
        {"CentredAfterFlowingTextStartsAtThePen",
         "{reset}ab {center}C",
         1,
         {"color 000000", "font N", "out N 000000 10,20 'ab '", "calc 25,20,110,30 'C'",
          "ctr N 000000 25,20,110,30 'C'"},
         1},
        {"OverWideCentredStaysOneLine",
         "{center,smallfont}" + Repeat('w', 30) + "{reset}z",
         1,
         {"font N", "calc 10,20,110,30 '" + Repeat('w', 30) + "'",
          "ctr N 123456 10,20,110,30 '" + Repeat('w', 30) + "'", "color 000000", "font N", "out N 000000 10,30 'z'"},
         1},
        {"OverWideWordLeavesAnEmptyLine",
         "{reset}" + Repeat('w', 25) + "{}b",
         1,
         {"color 000000", "font N", "out N 000000 10,30 '" + Repeat('w', 25) + "'", "out N 000000 10,40 'b'"},
         1},
        {"SecondBlankIsAWordThatWraps",
         "{reset}" + a19 + "  b",
         1,
         {"color 000000", "font N", "out N 000000 10,20 '" + a19 + " '", "out N 000000 10,30 ' '",
          "out N 000000 15,30 'b'"},
         1},
        {"LineBreakUsesTheBreakingWordsHeight",
         "{reset}" + a19 + " {bold}bbb",
         1,
         {"color 000000", "font N", "out N 000000 10,20 '" + a19 + " '", "font B", "out B 000000 10,32 'bbb'"},
         1},
        {"PreLinefeedKeepsTheColumn",
         "{reset}ab{pre_linefeed}cd",
         1,
         {"color 000000", "font N", "out N 000000 10,20 'ab'", "out N 000000 20,30 'cd'"},
         1},
        {"PostLinefeedKeepsTheColumn",
         "{reset,post_linefeed}ab{}cd",
         1,
         {"color 000000", "font N", "out N 000000 10,20 'ab'", "out N 000000 20,30 'cd'"},
         1},
        {"PreLinefeedFirstUsesTheEntryFont", "{pre_linefeed}ab", 1, {"out E 123456 10,29 'ab'"}, 1},
        {"CarriageAloneReturnsWithoutLineFeed",
         "{reset}ab{carriage}cd{carriage,pre_linefeed}ef",
         1,
         {"color 000000", "font N", "out N 000000 10,20 'ab'", "out N 000000 10,20 'cd'", "out N 000000 10,30 'ef'"},
         1},
        {"LineFeedAfterEmptySegmentUsesTheLastMeasurement",
         "{reset}ab{title,post_linefeed}{}cd",
         1,
         {"color 000000", "font N", "out N 000000 10,20 'ab'", "font T", "out T 000000 20,30 'cd'"},
         1},
        {"CentredLineOpeningAPageIsFollowedBelowIt",
         "{center,smallfont}1{}2{}3{}4{}5{}6{}7{reset}w",
         2,
         {"font N", "calc 10,20,110,30 '7'", "ctr N 123456 10,20,110,30 '7'", "color 000000", "font N",
          "out N 000000 10,30 'w'"},
         2},
        {"FlowingWordOpeningAPage",
         "{reset}1{carriage,pre_linefeed}2{carriage,pre_linefeed}3{carriage,pre_linefeed}4"
         "{carriage,pre_linefeed}5{carriage,pre_linefeed}6{carriage,pre_linefeed}7 8",
         2,
         {"color 000000", "font N", "out N 000000 10,20 '7 '", "out N 000000 20,20 '8'"},
         2},
        {"PageBeyondTheLastDrawsNothing",
         "{center,title,post_linefeed}Welcome!{reset}Hi there",
         2,
         {"font T", "color 000000", "font N"},
         1},
        {"TextEndsAtItsZeroByte",
         std::string("{reset}ab\0{bold}cd", 18),
         1,
         {"color 000000", "font N", "out N 000000 10,20 'ab'"},
         1},
        {"BodyIsCutAfter254Characters", "{" + Repeat('x', 254) + "bold}ab", 1, {"out E 123456 10,20 'ab'"}, 1},
        {"KeywordWithinTheBodyLimit", "{" + Repeat('x', 250) + "bold}ab", 1, {"font B", "out B 123456 10,20 'ab'"}, 1},
    };
    return cases;
}

// Lets gtest name a failing case by its name instead of dumping the structure's bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class MiniRtfLayout : public testing::TestWithParam<LayoutCase> {};

// Each case must draw exactly its expected log and page count without any error box. For
// WelcomeOpening, the centred title ends at 36 and post_linefeed adds another title height, so 'Hi
// ' starts at 52 and 'there' at 10 + 3 × 5 = 25.
TEST_P(MiniRtfLayout, DrawsAsLaidOut) {
    const LayoutCase& c = GetParam();
    const Rendered rendered = Render(c.text, c.page);
    EXPECT_EQ(rendered.log, c.log);
    EXPECT_EQ(rendered.pages, c.pages);
    EXPECT_TRUE(rendered.boxes.empty());
}

// The measure-only pass must reach the same page count without drawing anything and without any
// calc entry, the measurement that centred lines take when drawn.
TEST_P(MiniRtfLayout, MeasureOnlyDrawsNothingAndCountsTheSamePages) {
    const LayoutCase& c = GetParam();
    FakeTextDevice device;
    FakeMessages messages;
    EXPECT_EQ(RenderMiniRtf(device, kBox, c.text, c.page, true, messages), c.pages);
    EXPECT_TRUE(device.Drawn().empty());
    for (const std::string& line : device.log) EXPECT_FALSE(line.starts_with("calc")) << line;
}

// The case names become the test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, MiniRtfLayout, testing::ValuesIn(LayoutCases()),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Colours print as blue, green and red hex pairs, so red 0, green 128 and blue 255 read ff8000.
// Runs of commas count as one, and 256 to 258 wrap to 0 to 2. A non-digit ends a number, numbers
// beyond three are ignored and missing ones are zero. A blank after the keyword leaves all three
// zero, and only 18 characters of the argument are read.
TEST(MiniRtf, ColorArgument) {
    const struct {
        const char* body;
        const char* color;
    } cases[] = {
        {"color0,128,255", "color ff8000"},
        {"color1,,2,,,3", "color 030201"},
        {"color,,256,257,258", "color 020100"},
        {"color999999999999,0,0", "color 0000ff"},
        {"bold,color9,8,7x,6", "color 070809"},
        {"color1,2,3,4", "color 030201"},
        {"color12", "color 00000c"},
        {"color", "color 000000"},
        {"color 255,0,0", "color 000000"},
        {"color1,2,00000000000000003", "color 000201"},  // the argument ends after 18 characters
    };
    for (const auto& c : cases) {
        const Rendered rendered = Render(std::string("{") + c.body + "}x");
        std::vector<std::string> colors;
        for (const std::string& line : rendered.log) {
            if (line.starts_with("color")) colors.push_back(line);
        }
        EXPECT_EQ(colors, std::vector<std::string>{c.color}) << c.body;
    }
}

// A dark or high-contrast scheme gives the surface light text: "reset" takes the device's plain
// colour, never a fixed black that would vanish on a black face; explicit colours stay as written.
TEST(MiniRtf, ResetTakesTheSurfacesPlainColour) {
    FakeTextDevice device;
    // Red and green at 255 with blue 0 print as 00ffff; the explicit blue below prints as ff0000.
    device.plainColor = MakeTextColor(255, 255, 0);
    FakeMessages messages;
    RenderMiniRtf(device, kBox, "{reset}ab{color0,0,255}cd{reset}ef", 1, false, messages);
    EXPECT_EQ(device.Drawn(), (std::vector<std::string>{"out N 00ffff 10,20 'ab'", "out N ff0000 20,20 'cd'",
                                                        "out N 00ffff 30,20 'ef'"}));
}

// Any malformed text ends the layout with one plain OK box. Empty text and text with no directive
// draw nothing and count one page. An unclosed directive after text keeps what came before but
// never applies its keyword, so no bold font is chosen. The last case shows the page count still
// covers text drawn before the fault, here a seventh centred line on page 2.
TEST(MiniRtf, MalformedTextIsReportedAndEndsTheLayout) {
    const struct {
        std::string text;
        int32_t page;
        std::vector<std::string> drawn;
        int32_t pages;
    } cases[] = {
        {"", 1, {}, 1},
        {"no directive at all", 1, {}, 1},
        {"{reset}ab{bold", 1, {"out N 000000 10,20 'ab'"}, 1},
        {"{center,smallfont}1{}2{}3{}4{}5{}6{}7{unclosed", 2, {"ctr N 123456 10,20,110,30 '7'"}, 2},
    };
    for (const auto& c : cases) {
        FakeTextDevice device;
        FakeMessages messages;
        EXPECT_EQ(RenderMiniRtf(device, kBox, c.text, c.page, false, messages), c.pages) << c.text;
        EXPECT_EQ(device.Drawn(), c.drawn) << c.text;
        for (const std::string& line : device.log) EXPECT_NE(line, "font B") << c.text;
        ASSERT_EQ(messages.shown.size(), 1u) << c.text;
        EXPECT_EQ(messages.shown[0].text, "Error: Malformed mini-RTF directive");
        EXPECT_EQ(messages.shown[0].caption, "MiniRTF Error");
        EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok);
    }
}

TEST(MiniRtf, OverlongWordsAndSegmentsAreCut) {
    constexpr TextRect kHugeBox{0, 0, 1'000'000, 1'000'000};
    FakeTextDevice device;
    FakeMessages messages;
    // A 300-letter word in an unbounded box is cut to 254 characters and the rest is dropped, so
    // 'b' follows at x 254 × 5 = 1270.
    RenderMiniRtf(device, kHugeBox, "{reset}" + Repeat('a', 300) + " b", 1, false, messages);
    EXPECT_EQ(device.Drawn(),
              (std::vector<std::string>{"out N 000000 0,0 '" + Repeat('a', 254) + "'", "out N 000000 1270,0 'b'"}));

    // Builds a segment of over 2000 characters with no directive inside it.
    std::string segment;
    while (segment.size() < 2000) segment += "ab ";
    FakeTextDevice longSegment;
    RenderMiniRtf(longSegment, kHugeBox, "{reset}" + segment + "{bold}z", 1, false, messages);
    const std::vector<std::string> drawn = longSegment.Drawn();
    size_t characters = 0;
    for (const std::string& line : drawn) {
        // The line's size less the position of the opening quote less 2 counts the characters
        // between the two quotes.
        if (line.starts_with("out N")) characters += line.size() - line.find('\'') - 2;
    }
    // All normal-font words together hold exactly kMiniRtfMaxSegment characters, so the rest of
    // the segment is dropped; the bold z after it is still drawn and no box is shown.
    EXPECT_EQ(characters, kMiniRtfMaxSegment);
    EXPECT_THAT(drawn.back(), StartsWith("out B "));  // the next directive is still found
    EXPECT_TRUE(messages.shown.empty());
}

// Every word lands on one page in both passes: drawing the pages one after another gives the words
// of the whole text once each, in order, and every pass counts the same pages.
TEST(MiniRtf, PagesPartitionTheText) {
    RcStrings strings;
    std::vector<std::string> texts = {
        "{center,title,post_linefeed}A long title line{reset}" + std::string(300, 'x') + " and some words " +
            "{center}centred{reset,bold}bold words that wrap around the narrow box{carriage,pre_linefeed}end",
    };
    // Besides the hand-made text, every composed page text is tried: four tabs, installed or not,
    // zero or two printers, with and without privilege, 32 texts in all.
    for (int32_t tab = 0; tab < 4; ++tab) {
        for (const bool installed : {false, true}) {
            for (const int32_t printers : {0, 2}) {
                for (const bool privilege : {false, true}) {
                    char text[kPageTextSize];
                    ComposePageText(strings, {tab, installed, printers, privilege, "C:\\Program Files\\KOVA"}, text);
                    texts.emplace_back(text);
                }
            }
        }
    }
    constexpr TextRect kNarrowBox{5, 7, 125, 67};
    constexpr TextRect kHugeBox{0, 0, 1'000'000, 1'000'000};
    // The reference is every word drawn on page 1 of an unbounded box; only the part from the
    // opening quote is kept, so positions do not matter when the pages are compared with it.
    for (const std::string& text : texts) {
        std::vector<std::string> all;
        for (const std::string& line : Render(text, 1, false, kHugeBox).log) {
            if (line.starts_with("out") || line.starts_with("ctr")) all.push_back(line.substr(line.find('\'')));
        }
        const int32_t pages = Render(text, 1, true, kNarrowBox).pages;
        std::vector<std::string> paged;
        // Pages 1 up to the counted number must each draw something, and one page past it must
        // draw nothing. Every pass, drawing or measuring, must return the same count.
        for (int32_t page = 1; page <= pages + 1; ++page) {
            const Rendered rendered = Render(text, page, false, kNarrowBox);
            EXPECT_EQ(rendered.pages, pages) << text;
            size_t drawnOnPage = 0;
            for (const std::string& line : rendered.log) {
                if (!line.starts_with("out") && !line.starts_with("ctr")) continue;
                paged.push_back(line.substr(line.find('\'')));
                ++drawnOnPage;
            }
            EXPECT_EQ(drawnOnPage == 0, page > pages) << "page " << page << " of " << text;
        }
        EXPECT_EQ(paged, all) << text;
    }
}

}  // namespace
