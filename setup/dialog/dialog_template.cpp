#include "dialog/dialog_template.h"

#include <cstddef>
#include <optional>

#include "base/little_endian.h"

namespace {

constexpr uint16_t kExtendedSignature = 0xFFFF;
constexpr size_t kStyleOffset = 12;
constexpr size_t kFixedPartSize = 26;  // version, signature, help ID, styles, item count, place and size
constexpr uint32_t kSetFont = 0x40;    // DS_SETFONT, which DS_SHELLFONT includes

// The offset after the zero-terminated UTF-16 text at `at`; nothing when the bytes end first.
std::optional<size_t> SkipText(std::span<const uint8_t> bytes, size_t at) {
    for (; at + 2 <= bytes.size(); at += 2) {
        if (ReadU16(bytes.data() + at) == 0) return at + 2;
    }
    return std::nullopt;
}

// The offset after the menu or class field at `at`: 0xFFFF and a WORD ordinal, or a text (an empty
// one for none).
std::optional<size_t> SkipNameOrOrdinal(std::span<const uint8_t> bytes, size_t at) {
    if (at + 4 <= bytes.size() && ReadU16(bytes.data() + at) == 0xFFFF) return at + 4;
    return SkipText(bytes, at);
}

std::optional<size_t> PointSizeOffset(std::span<const uint8_t> bytes) {
    if (bytes.size() < kFixedPartSize || ReadU16(bytes.data()) != 1 ||
        ReadU16(bytes.data() + 2) != kExtendedSignature || (ReadU32(bytes.data() + kStyleOffset) & kSetFont) == 0) {
        return std::nullopt;
    }
    std::optional<size_t> at = SkipNameOrOrdinal(bytes, kFixedPartSize);  // the menu
    if (at) at = SkipNameOrOrdinal(bytes, *at);                             // the window class
    if (at) at = SkipText(bytes, *at);                                      // the caption
    if (!at || *at + 2 > bytes.size()) return std::nullopt;
    return at;
}

}  // namespace

bool SetDialogFontPointSize(std::span<uint8_t> bytes, uint16_t pointSize) {
    const std::optional<size_t> at = PointSizeOffset(bytes);
    if (!at) return false;
    bytes[*at] = static_cast<uint8_t>(pointSize);
    bytes[*at + 1] = static_cast<uint8_t>(pointSize >> 8);
    return true;
}

uint16_t TemplateFontPointSize(std::span<const uint8_t> bytes) {
    const std::optional<size_t> at = PointSizeOffset(bytes);
    return at ? ReadU16(bytes.data() + *at) : 0;
}
