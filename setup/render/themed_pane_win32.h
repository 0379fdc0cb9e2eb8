#pragma once
// The body of a tab control as the person's visual style draws it.
#include <windows.h>

// Paints the part `area` of the body of the tab control `tab` into `dc` as the visual style draws
// it; false, nothing painted, when no style is active for the control (the classic look) or the
// system has no visual styles.
bool PaintThemedPane(HWND tab, HDC dc, const RECT& area);

// A brush that paints the body of the tab control as the visual style draws it, aligned with the
// control's client area; none when no style is active for the control. Made again for a new size or
// style, deleted with its owner.
class PaneBrush {
public:
    PaneBrush() = default;
    ~PaneBrush() { Free(); }
    PaneBrush(const PaneBrush&) = delete;
    PaneBrush& operator=(const PaneBrush&) = delete;

    void Make(HWND tab);
    HBRUSH get() const { return brush_; }

private:
    void Free();

    HBRUSH brush_ = nullptr;
};
