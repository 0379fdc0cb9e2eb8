/*
 * Checks that FormatText gives the same text and length as std::snprintf for every format the
 * setup program uses. It also pins down how FormatText handles precision, truncation and
 * conversions it does not know. FormatsOfTheImage runs FormatLiterals over each .cpp file under
 * the setup sources and adds the strings from RcStrings ids 0 to 199 that contain a %. ArgumentsOf
 * turns each format into a list of argument kinds. CompareWithSnprintf then appends one sample
 * value per kind until the list is filled, formats into two buffers of the same size and compares
 * the results.
 */
#include "base/text_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rc_strings.h"

namespace {

// The texts of the string literals of a C++ source that hold a conversion, adjacent literals
// joined; comments, character literals and raw strings are passed over.
std::vector<std::string> FormatLiterals(const std::string& source) {
    std::vector<std::string> found;
    std::string joined;
    bool joining = false;
    // Ends the current run of adjacent literals; the run is kept only if it holds a %, so code or
    // a character literal between two strings splits them into separate runs.
    auto flush = [&] {
        if (joining && joined.find('%') != std::string::npos) found.push_back(joined);
        joined.clear();
        joining = false;
    };
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        // Stops on the newline, and the loop's ++i steps past it; a comment at the very end of the
        // file ends the scan.
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i) + 1;
        } else if (c == 'R' && i + 1 < source.size() && source[i + 1] == '"') {
            const size_t open = source.find('(', i);
            // A raw literal R"d(...)d" closes with ) followed by the delimiter d and a quote; i
            // ends on that quote, and the raw text is never collected.
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            i = source.find(close, open) + close.size() - 1;
            flush();
        } else if (c == '\'') {
            // Steps over escaped characters so '\'' does not end early.
            for (++i; source[i] != '\''; ++i) {
                if (source[i] == '\\') ++i;
            }
            flush();
        } else if (c == '"') {
            // Whitespace and comments between literals do not flush, so "a" "b" joins into ab, as
            // the compiler concatenates them.
            joining = true;
            for (++i; source[i] != '"'; ++i) {
                if (source[i] != '\\') {
                    joined += source[i];
                    continue;
                }
                const char escaped = source[++i];
                joined += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            }
        } else if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
            flush();
        }
    }
    flush();
    return found;
}

// Every format text of the image: the literals of its sources and the strings of its table.
std::vector<std::string> FormatsOfTheImage() {
    std::vector<std::string> formats;
    // Directory order is unspecified, so the formats come in no fixed order.
    for (const auto& file : std::filesystem::recursive_directory_iterator(KOVA_SOURCE_DIR "/setup")) {
        if (file.path().extension() != ".cpp") continue;
        std::ifstream in(file.path());
        std::ostringstream text;
        text << in.rdbuf();
        for (std::string& format : FormatLiterals(text.str())) formats.push_back(std::move(format));
    }
    const RcStrings strings;
    for (int id = 0; id < 200; ++id) {
        if (strings.Text(id).find('%') != std::string::npos) formats.push_back(strings.Text(id));
    }
    return formats;
}

// What one conversion consumes: %s, then %d or %c, then %u, then %lu.
enum class Argument { Text, Number, Count, LongCount };

// The arguments a format takes, in order; false when it holds a conversion this table lacks.
bool ArgumentsOf(const std::string& format, std::vector<Argument>& arguments) {
    // An optional .digits precision is skipped before the letter. For example, "%.4s of %lu" gives
    // Text, LongCount. %% consumes nothing. Any other letter, a %ld, or a % at the end (which
    // reads the string's terminating zero) returns false.
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        size_t at = i + 1;
        if (format[at] == '.') {
            for (++at; std::isdigit(static_cast<unsigned char>(format[at]));) ++at;
        }
        if (format[at] == 'l' && format[at + 1] == 'u') {
            arguments.push_back(Argument::LongCount);
            // Puts i on the u; the loop's ++i resumes after it.
            i = at + 1;
            continue;
        }
        switch (format[at]) {
            case 's':
                arguments.push_back(Argument::Text);
                break;
            case 'd':
            case 'c':
                arguments.push_back(Argument::Number);
                break;
            case 'u':
                arguments.push_back(Argument::Count);
                break;
            case '%':
                break;
            default:
                return false;
        }
        i = at;
    }
    return true;
}

// Used for every %s, so formats holding it produce long output in both buffers.
constexpr const char* kLongText =
    "C:\\kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk";

// The checks of one format, outside the template below: that is instantiated for every sequence of
// argument kinds (about a thousand), so its instances hold only the two calls.
void ExpectSameAsSnprintf(const std::string& format, const char* ours, int ourLength, const char* theirs,
                          int theirLength) {
    EXPECT_EQ(std::string(ours), std::string(theirs)) << format;
    EXPECT_EQ(ourLength, theirLength) << format;
}

void FailForArguments(const char* what, const std::string& format) { ADD_FAILURE() << what << format; }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
// Each call fills the argument at position sizeof...(Values), appends a sample of that kind and
// recurses. For example, "%s %d" goes through (), then (kLongText), then (kLongText, -75), and
// then formats. The if constexpr bound of six keeps the set of instances finite.
template <typename... Values>
void CompareWithSnprintf(const std::string& format, const std::vector<Argument>& arguments, Values... values) {
    if constexpr (sizeof...(Values) < 6) {
        if (sizeof...(Values) < arguments.size()) {
            switch (arguments[sizeof...(Values)]) {
                case Argument::Text:
                    CompareWithSnprintf(format, arguments, values..., kLongText);
                    break;
                case Argument::Number:
                    CompareWithSnprintf(format, arguments, values..., -75);
                    break;
                case Argument::Count:
                    // This value is above INT_MAX, so a %u printed as signed would differ.
                    CompareWithSnprintf(format, arguments, values..., 4000000000u);
                    break;
                case Argument::LongCount:
                    // Passed among the first two arguments only, where the image has it, to keep this
                    // table of argument types small.
                    if constexpr (sizeof...(Values) < 2) {
                        CompareWithSnprintf(format, arguments, values..., 4000000000ul);
                    } else {
                        FailForArguments("a %lu this table does not pass so late: ", format);
                    }
                    break;
            }
            return;
        }
        // Both sides get buffers of equal size, so any truncation hits them alike.
        char ours[2048];
        char theirs[2048];
        const int ourLength = FormatText(ours, sizeof ours, format.c_str(), values...);
        const int theirLength = std::snprintf(theirs, sizeof theirs, format.c_str(), values...);
        ExpectSameAsSnprintf(format, ours, ourLength, theirs, theirLength);
    } else {
        FailForArguments("more arguments than this table passes: ", format);
    }
}
#pragma GCC diagnostic pop

TEST(FormatText, EveryFormatOfTheImageGivesWhatSnprintfGives) {
    const std::vector<std::string> formats = FormatsOfTheImage();
    // A floor on the count catches a scan that finds almost nothing, such as one that looked in
    // the wrong directory.
    ASSERT_GT(formats.size(), 15u);
    for (const std::string& format : formats) {
        std::vector<Argument> arguments;
        // ASSERT stops the test at the first format with a conversion this table cannot pass.
        ASSERT_TRUE(ArgumentsOf(format, arguments)) << "a conversion this table does not pass: " << format;
        CompareWithSnprintf(format, arguments);
    }
}

TEST(FormatText, ConversionsTheProgramUses) {
    char out[256];
    FormatText(out, sizeof out, "KOVA %s Setup", "1.0e");
    EXPECT_STREQ(out, "KOVA 1.0e Setup");
    // %c given '"' prints a quote and %% prints one %, giving "%1" inside quotes.
    FormatText(out, sizeof out, "\\KOVA.exe dir=%c%%1%c", '"', '"');
    EXPECT_STREQ(out, "\\KOVA.exe dir=\"%1\"");
    // Covers zero, INT_MIN, an unsigned value above INT_MAX, and the long forms %lu and %ld, which
    // the image-wide table does not pass.
    FormatText(out, sizeof out, "(I found %d) %d %d %u %lu %ld", 3, 0, INT_MIN, 4000000000u, 7ul, -12l);
    EXPECT_STREQ(out, "(I found 3) 0 -2147483648 4000000000 7 -12");
    const char* unknown = "odd %x and %";  // a conversion this formatter lacks, and a lone % at the end
    // The unknown %x and the trailing % are copied as written, and the argument 5 is not printed.
    FormatText(out, sizeof out, unknown, 5);
    EXPECT_STREQ(out, "odd %x and %");
}

// A record field of N bytes need not end with a zero: "%.Ns" stops after N characters.
TEST(FormatText, PrecisionReadsAtMostThatManyCharacters) {
    char out[64];
    const char field[4] = {'a', 'b', 'c', 'd'};  // no terminator
    // The full length is 12: "[abcd]" is 6, the space is 1 and "next!" is 5.
    EXPECT_EQ(FormatText(out, sizeof out, "[%.4s] %s!", field, "next"), 12);
    EXPECT_STREQ(out, "[abcd] next!");
    // %.9s stops at the terminator of the five-character text, and %.0s prints nothing.
    FormatText(out, sizeof out, "[%.2s][%.9s][%.0s]", "xyz", "short", "gone");
    EXPECT_STREQ(out, "[xy][short][]");
}

TEST(FormatText, NeverWritesPastTheBufferAndAlwaysTerminates) {
    // Filled with # so that a write past the given size would change out[6].
    char out[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    // With size 6, five characters and a terminator fit, yet the result is the full length of
    // "abcdef-12345", which is 12.
    EXPECT_EQ(FormatText(out, 6, "%s-%d", "abcdef", 12345), 12);
    EXPECT_STREQ(out, "abcde");
    EXPECT_EQ(out[6], '#');
    // A size of 1 leaves room only for the terminator; the result is still the full length, 1.
    EXPECT_EQ(FormatText(out, 1, "%s", "x"), 1);
    EXPECT_STREQ(out, "");
}

}  // namespace
