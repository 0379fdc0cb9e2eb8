/*
 * Builds a one-line banner in two stages. First, Create records the host and the step. Then
 * BuildStrip sizes a font to the frame's inner area, repeats the text into a strip and renders it
 * once into a bitmap selected into a memory device context. After that, Advance and ShowStill only
 * copy blocks of that bitmap, at positions worked out from motion_, the strip's extent and the
 * inner area. Release deselects the objects before deleting them, and may be called on an empty
 * banner.
 */
#include "render/scrolling_banner_win32.h"

#include <cstring>
#include <span>

#include "render/dpi_scale.h"
#include "render/window_dpi_win32.h"
#include "resources/resource_ids.h"
#include "text/scramble_codec.h"

namespace {

HFONT CreateBannerFont(int height) {
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, DEFAULT_PITCH | FF_ROMAN, "MS Sans Serif");
}

}  // namespace

void ScrollingBanner::Create(HWND host, const char* text, int32_t step, bool systemColours) {
    // Without this release, a second Create would lose the earlier strip's memory context, bitmap
    // and font.
    Release();
    host_ = host;
    // The motion is reset even when returning early; with no text or a step below 1, bitmap_ stays
    // null, so Advance and ShowStill draw nothing.
    motion_ = {0, step, false};
    if (text == nullptr || *text == '\0' || step < 1) return;
    HDC dc = GetDC(host_);
    const bool built = BuildStrip(dc, text, systemColours);
    ReleaseDC(host_, dc);
    // A partial build, such as a font and context without a bitmap, is undone at once, so the
    // banner is either whole or empty.
    if (!built) Release();
}

bool ScrollingBanner::BuildStrip(HDC dc, const char* text, bool systemColours) {
    RECT client{};
    GetClientRect(host_, &client);
    inner_ = client;
    // The frame loses 2 pixels on each side: a 300×24 client gives left 2, top 2, right 298,
    // bottom 22. The font is then asked for a 20-pixel cell height.
    InflateRect(&inner_, -2, -2);

    font_ = CreateBannerFont(inner_.bottom - inner_.top);
    memory_ = CreateCompatibleDC(dc);
    if (font_ == nullptr || memory_ == nullptr) return false;
    // The context's own font is kept so that Release can select it back before the banner's font
    // is deleted.
    previousFont_ = SelectObject(memory_, font_);

    const size_t length = std::strlen(text);
    GetTextExtentPoint32A(memory_, text, static_cast<int>(length), &extent_);
    // extent_ first holds the width of a single copy of the text, from which the number of copies
    // is worked out.
    const size_t stripLength = BannerStripLength(length, BannerRepeatCount(inner_.right - inner_.left, extent_.cx));
    if (stripLength == 0 || !stripText_.Allocate(stripLength + 1)) return false;
    // Copies of the text are laid end to end, each `length` bytes after the last.
    for (size_t at = 0; at < stripLength; at += length) std::memcpy(stripText_.data() + at, text, length);

    // Measured again so that extent_ holds the whole strip; the bitmap, strip_ and every frame use
    // this size.
    GetTextExtentPoint32A(memory_, stripText_.c_str(), static_cast<int>(stripLength), &extent_);
    strip_ = {0, 0, extent_.cx, extent_.cy};
    bitmap_ = CreateCompatibleBitmap(dc, extent_.cx, extent_.cy);
    if (bitmap_ == nullptr) return false;
    previousBitmap_ = SelectObject(memory_, bitmap_);
    // The background is filled first because the text is drawn in transparent mode.
    FillRect(memory_, &strip_, GetSysColorBrush(COLOR_MENU));
    SetBkMode(memory_, TRANSPARENT);
    SetTextColor(memory_, systemColours ? GetSysColor(COLOR_MENUTEXT) : RGB(255, 0, 0));
    TextOutA(memory_, 0, 0, stripText_.c_str(), static_cast<int>(stripLength));
    return true;
}

void ScrollingBanner::Advance() {
    if (bitmap_ != nullptr) Draw(NextBannerFrame(motion_, extent_.cx, extent_.cy, inner_.right));
}

void ScrollingBanner::ShowStill() {
    if (bitmap_ != nullptr) Draw(StillBannerFrame(extent_.cy, inner_.right));
}

void ScrollingBanner::Draw(const BannerBlock& block) {
    // An empty or inverted block is skipped, so no copy is made with a size of zero or less.
    if (block.width <= 0 || block.height <= 0) return;
    HDC dc = GetDC(host_);
    BitBlt(dc, block.destinationX, block.destinationY, block.width, block.height, memory_, block.sourceX, block.sourceY,
           SRCCOPY);
    ReleaseDC(host_, dc);
}

void ScrollingBanner::Release() {
    stripText_ = ByteBuffer();
    if (memory_ != nullptr) {
        // The original objects go back before deletion, since an object still selected into a
        // context should not be deleted.
        if (previousBitmap_ != nullptr) SelectObject(memory_, previousBitmap_);
        if (previousFont_ != nullptr) SelectObject(memory_, previousFont_);
        DeleteDC(memory_);
    }
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (font_ != nullptr) DeleteObject(font_);
    // With every handle cleared, a later Release or the destructor deletes nothing twice.
    memory_ = nullptr;
    bitmap_ = nullptr;
    font_ = nullptr;
    previousBitmap_ = nullptr;
    previousFont_ = nullptr;
    motion_ = {};
}

void CreateBannerFromResource(ScrollingBanner& banner, HWND host, HMODULE module, bool systemColours) {
    ByteBuffer text;
    if (HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(IDR_BANNER_TEXT), RT_SCRAMBLED_TEXT)) {
        const HGLOBAL loaded = LoadResource(module, resource);
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (bytes != nullptr) {
            const std::span<const uint8_t> block(static_cast<const uint8_t*>(bytes), SizeofResource(module, resource));
            text = ScrambleCodec(block, true, 0);
        }
    }
    // A missing or empty decoded text gives null, which Create turns into an empty banner.
    const char* shown = text.empty() ? nullptr : text.c_str();
    // The step follows the DPI: at 144 DPI, 2 becomes (2·144+48)/96 = 3.
    banner.Create(host, shown, ScaleForDpi(kBannerStep, WindowDpi(host)), systemColours);
    // A static frame keeps no text of its own: the window's text is set past it.
    DefWindowProcA(host, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown ? shown : ""));
}
