/*
 * Finds a window's DPI with GetDpiForWindow, looked up from user32 at run time, or the screen's
 * DPI read through a screen device context.
 */
#include "render/window_dpi_win32.h"

#include "platform/system_libraries_win32.h"

int32_t ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Looked up once: every paint asks.
int32_t WindowDpi(HWND window) {
    using GetDpiForWindowEntry = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        QuietSystemLibraryFunction<GetDpiForWindowEntry>("user32.dll", "GetDpiForWindow");
    const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0;
    // A missing function or an answer of zero falls back to the screen's DPI.
    return dpi != 0 ? static_cast<int32_t>(dpi) : ScreenDpi();
}
