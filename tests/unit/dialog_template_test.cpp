/*
 * Builds extended dialog templates byte by byte and checks that TemplateFontPointSize reads the
 * font point size and that SetDialogFontPointSize rewrites only those two bytes. MakeTemplate
 * writes the header, the menu, class and caption fields, then the font, and records where the
 * point size starts in pointSizeAt. The tests compare the whole buffer against a copy, so any
 * change outside the size shows up. Templates with no font, an old version or no extended
 * signature are refused. So is every shortened copy that ends before the size, and a refused
 * buffer must stay unchanged.
 */
#include "dialog/dialog_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The style bit that says a font follows the caption; a template without it is expected to report
// size 0 and be refused.
constexpr uint32_t kSetFont = 0x40;

void Put16(std::vector<uint8_t>& bytes, uint16_t value) {
    // Low byte first, so 0x0108 is written as 0x08 then 0x01, as the expected bytes in the first
    // test assume.
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
    Put16(bytes, static_cast<uint16_t>(value));
    Put16(bytes, static_cast<uint16_t>(value >> 16));
}

void PutText(std::vector<uint8_t>& bytes, const std::u16string& text) {
    for (const char16_t c : text) Put16(bytes, c);
    // Each text field ends in a zero char16_t, so an empty caption still takes two bytes.
    Put16(bytes, 0);
}

// A menu or class field: "#N" stands for ordinal N, any other text for itself.
void PutNameOrOrdinal(std::vector<uint8_t>& bytes, const std::string& field) {
    if (!field.empty() && field[0] == '#') {
        // An ordinal is the marker 0xFFFF followed by its number: "#32770" becomes FFFF then
        // 32770, which fits in 16 bits.
        Put16(bytes, 0xFFFF);
        Put16(bytes, static_cast<uint16_t>(std::stoi(field.substr(1))));
    } else {
        PutText(bytes, std::u16string(field.begin(), field.end()));
    }
}

struct Template {
    std::vector<uint8_t> bytes;
    // Byte offset of the point size, which sits right after the caption's terminating zero.
    size_t pointSizeAt = 0;
};

// An extended dialog template up to its font and one control's worth of bytes after it, as windres
// writes them.
Template MakeTemplate(const std::string& menu, const std::string& windowClass, const std::u16string& caption,
                      uint32_t style = kSetFont | 0x80C80000, uint16_t version = 1, uint16_t signature = 0xFFFF) {
    Template made;
    std::vector<uint8_t>& b = made.bytes;
    Put16(b, version);
    Put16(b, signature);
    Put32(b, 0);      // help ID
    Put32(b, 0);      // extended style
    Put32(b, style);
    Put16(b, 1);      // controls
    for (const uint16_t measure : {0, 0, 356, 215}) Put16(b, measure);
    PutNameOrOrdinal(b, menu);
    PutNameOrOrdinal(b, windowClass);
    PutText(b, caption);
    // Taken before the size is written, so it points at its low byte.
    made.pointSizeAt = b.size();
    Put16(b, 4);      // points
    Put16(b, 0);      // weight
    b.push_back(0);   // italic
    b.push_back(1);   // character set
    PutText(b, u"MS Sans Serif");
    // Filler after the font, so a writer that runs past the size would change bytes the comparison
    // checks.
    b.insert(b.end(), 24, 0xAB);  // the first control
    return made;
}

TEST(DialogTemplate, SetsTheFontSizeAndNothingElse) {
    const Template cases[] = {
        MakeTemplate("", "", u"KOVA Setup"),
        MakeTemplate("#5", "#32770", u""),
        MakeTemplate("MENU", "KovaClass", u"A"),
        MakeTemplate("", "#7", u"\xffff\x0005"),  // a caption that starts like an ordinal is still a caption
    };
    for (const Template& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        EXPECT_EQ(TemplateFontPointSize(bytes), 4);
        ASSERT_TRUE(SetDialogFontPointSize(bytes, 0x0108));
        std::vector<uint8_t> expected = c.bytes;
        expected[c.pointSizeAt] = 0x08;
        expected[c.pointSizeAt + 1] = 0x01;
        EXPECT_EQ(bytes, expected);
        EXPECT_EQ(TemplateFontPointSize(bytes), 0x0108);
    }
}

TEST(DialogTemplate, RefusesWhatIsNoExtendedTemplateWithAFont) {
    const Template cases[] = {
        MakeTemplate("", "", u"KOVA", 0x80C80000),           // no font named
        MakeTemplate("", "", u"KOVA", kSetFont, 0),          // a plain template
        MakeTemplate("", "", u"KOVA", kSetFont, 1, 0x1234),  // no extended signature
    };
    for (const Template& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        // A template the reader refuses reports size 0, the same as a missing font.
        EXPECT_EQ(TemplateFontPointSize(bytes), 0);
        EXPECT_FALSE(SetDialogFontPointSize(bytes, 8));
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(DialogTemplate, RefusesBytesThatEndBeforeTheFontSize) {
    for (const Template& whole : {MakeTemplate("#5", "", u"KOVA"), MakeTemplate("MENU", "#32770", u"Setup")}) {
        // Every prefix from empty up to one byte short of the size, including a cut through the
        // caption's ordinal or text.
        for (size_t length = 0; length < whole.pointSizeAt + 2; ++length) {
            std::vector<uint8_t> bytes(whole.bytes.begin(), whole.bytes.begin() + static_cast<ptrdiff_t>(length));
            const std::vector<uint8_t> before = bytes;
            EXPECT_EQ(TemplateFontPointSize(bytes), 0) << length;
            EXPECT_FALSE(SetDialogFontPointSize(bytes, 8)) << length;
            EXPECT_EQ(bytes, before);
        }
        std::vector<uint8_t> exact(whole.bytes.begin(),
                                   whole.bytes.begin() + static_cast<ptrdiff_t>(whole.pointSizeAt + 2));
        // Ending right after the size is enough: the face name and what follows it are not needed
        // to set the size.
        EXPECT_TRUE(SetDialogFontPointSize(exact, 8));
    }
}

}  // namespace
