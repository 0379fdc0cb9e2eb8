#include "render/themed_pane_win32.h"

#include <commctrl.h>

#include "platform/system_libraries_win32.h"

namespace {

using Theme = HANDLE;
constexpr int kTabPane = 9;  // TABP_PANE of the style's "TAB" class

// The style's functions, looked up once: the pane is painted on every paint of a page.
struct ThemeFunctions {
    Theme(WINAPI* open)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* draw)(Theme, HDC, int, int, const RECT*, const RECT*) = nullptr;
    HRESULT(WINAPI* close)(Theme) = nullptr;
};

ThemeFunctions LookUpThemeFunctions() {
    ThemeFunctions functions;
    functions.open = QuietSystemLibraryFunction<decltype(functions.open)>("uxtheme.dll", "OpenThemeData");
    functions.draw = QuietSystemLibraryFunction<decltype(functions.draw)>("uxtheme.dll", "DrawThemeBackground");
    functions.close = QuietSystemLibraryFunction<decltype(functions.close)>("uxtheme.dll", "CloseThemeData");
    return functions;
}

}  // namespace

// The pane is drawn whole, clipped to the area: a style's pane may shade from its top to its bottom.
bool PaintThemedPane(HWND tab, HDC dc, const RECT& area) {
    static const ThemeFunctions theme = LookUpThemeFunctions();
    if (theme.open == nullptr || theme.draw == nullptr || theme.close == nullptr) return false;
    const Theme style = theme.open(tab, L"TAB");
    if (style == nullptr) return false;
    RECT pane{};
    GetClientRect(tab, &pane);
    RECT label{};
    if (SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label))) pane.top = label.bottom;
    const bool painted = SUCCEEDED(theme.draw(style, dc, kTabPane, 0, &pane, &area));
    theme.close(style);
    return painted;
}

void PaneBrush::Make(HWND tab) {
    Free();
    RECT client{};
    GetClientRect(tab, &client);
    HDC screen = GetDC(tab);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(tab, screen);
    if (memory != nullptr && bitmap != nullptr) {
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        const bool painted = PaintThemedPane(tab, memory, client);
        SelectObject(memory, previous);
        if (painted) brush_ = CreatePatternBrush(bitmap);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
}

void PaneBrush::Free() {
    if (brush_ != nullptr) DeleteObject(brush_);
    brush_ = nullptr;
}
