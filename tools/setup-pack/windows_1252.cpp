/*
 * Converts between UTF-8 and Windows-1252 one character at a time through kHighControls, the table
 * of characters that 0x80 to 0x9F stand for. Utf8ToWindows1252 decodes with NextCharacter and maps
 * back with ByteOf, failing the whole name on any bad character. PrintableName maps stored bytes
 * forward with CharacterOf and AppendUtf8. PrintablePath keeps valid UTF-8 as given. Both printers
 * escape, byte by byte, whatever would show as a control.
 */
#include "windows_1252.h"

#include <cstdint>
#include <cstdio>

namespace {

// The characters of 0x80 to 0x9F; 0 where the code page leaves the byte undefined. Every other
// byte stands for the Unicode character of the same number.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Undefined slots hold 0 in the table, and only bytes in 0x80 to 0x9F can be undefined.
bool IsUndefined(uint8_t byte) { return byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] == 0; }

char32_t CharacterOf(uint8_t byte) {
    if (byte < 0x80 || byte > 0x9F) return byte;
    const char32_t mapped = kHighControls[byte - 0x80];
    return mapped != 0 ? mapped : byte;  // as Windows shows an undefined byte
}

// The code points 0x80 to 0x9F themselves have no byte, so a UTF-8 C1 control is refused. Others
// are found by scanning the 32 slots: U+20AC is slot 0, giving byte 0x80, while U+0080 gives
// nullopt.
std::optional<uint8_t> ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
    for (uint8_t i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == c) return static_cast<uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

// Only CharacterOf results reach this function, and all of them are below 0x10000, so no four-byte
// form is needed. Example: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character at `at`, moving past it; nullopt on a malformed or overlong sequence.
std::optional<char32_t> NextCharacter(std::string_view text, size_t& at) {
    const auto lead = static_cast<uint8_t>(text[at++]);
    if (lead < 0x80) return lead;
    // Bare continuation bytes (80 to BF), C0, C1 and F5 to FF get -1. C0 and C1 could only start
    // overlong two-byte forms.
    const int extra = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
    // The length is checked before any continuation byte is read. On failure, `at` is left already
    // past the lead byte.
    if (extra < 0 || at + extra > text.size()) return std::nullopt;
    // The mask keeps the lead's payload bits: 0x1F for one extra byte, 0x0F for two, 0x07 for
    // three.
    char32_t c = lead & (0x7F >> (extra + 1));
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<uint8_t>(text[at++]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (next & 0x3F);
    }
    // This rejects overlong forms, values above U+10FFFF (such as F4 90 80 80) and surrogates.
    // Example: E0 80 80 decodes to 0, which is below 0x800, so it gives nullopt.
    const char32_t smallest = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return c;
}

}  // namespace

// One bad character rejects the whole name. An empty input gives an empty string, not nullopt.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> c = NextCharacter(utf8, at);
        const std::optional<uint8_t> byte = c ? ByteOf(*c) : std::nullopt;
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

namespace {

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<uint8_t>(c));
        out += escaped;
    }
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// This never fails. Each stored byte becomes one character, so 0x80 gives E2 82 AC and a line feed
// gives \x0A.
std::string PrintableName(std::string_view text) {
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<uint8_t>(text[at]);
        // An undefined byte would come out as a C1 control: U+009D, say, starts a terminal command.
        if (byte < 0x20 || byte == 0x7F || IsUndefined(byte)) {
            AppendEscaped(out, text.substr(at, 1));
        } else {
            AppendUtf8(out, CharacterOf(byte));
        }
    }
    return out;
}

std::string PrintablePath(std::string_view path) {
    std::string out;
    for (size_t at = 0; at < path.size();) {
        const size_t start = at;
        const std::optional<char32_t> c = NextCharacter(path, at);
        // After a malformed sequence, decoding resumes one byte on, so only the lead byte is
        // escaped here and the following bytes are judged on their own. A well-formed control such
        // as C2 9D has both of its bytes escaped.
        if (!c) at = start + 1;
        const std::string_view piece = path.substr(start, at - start);
        if (c && !IsControl(*c)) {
            out += piece;
        } else {
            AppendEscaped(out, piece);
        }
    }
    return out;
}
