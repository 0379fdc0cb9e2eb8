#pragma once
// A one-line ticker in a framed strip: the text is drawn once into a memory bitmap, and every
// Advance copies one block of it into the strip, moving the text left by one step. Where the person
// turned animations off, ShowStill shows the text's start standing still instead.
#include <windows.h>

#include <cstdint>

#include "base/byte_buffer.h"
#include "render/banner_geometry.h"

inline constexpr int32_t kBannerStep = 2;  // pixels per frame at 96 DPI

class ScrollingBanner {
public:
    ScrollingBanner() = default;
    ~ScrollingBanner() { Release(); }
    ScrollingBanner(const ScrollingBanner&) = delete;
    ScrollingBanner& operator=(const ScrollingBanner&) = delete;

    // Builds the strip for `text` in `host`, in red or, with `systemColours` (high contrast), in the
    // menu's text colour. Without text, with a step below 1, or when the strip cannot be built (a
    // text without width, no memory), the banner stays empty and draws nothing.
    void Create(HWND host, const char* text, int32_t step, bool systemColours);
    // Draws one frame into the host and moves on by one step.
    void Advance();
    // Draws the text's start into the host, where a frame of the moving text shows it too.
    void ShowStill();
    // Frees the strip and everything drawn into it; the banner is empty afterwards.
    void Release();

private:
    bool BuildStrip(HDC dc, const char* text, bool systemColours);
    void Draw(const BannerBlock& block);

    HWND host_ = nullptr;
    RECT inner_{};
    RECT strip_{};
    SIZE extent_{};
    HFONT font_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
    BannerMotion motion_;
    ByteBuffer stripText_;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
};

// Creates `banner` on `host` from the scrambled "AFXBIN1" resource 112 of `module`, with the
// banner's step at the host's DPI, and makes the text the host's window text, by which screen readers
// name it (a frame does not paint its text). A missing or damaged resource leaves the banner empty.
void CreateBannerFromResource(ScrollingBanner& banner, HWND host, HMODULE module, bool systemColours);
