#pragma once
// The body of a tab control as the person's visual style draws it.
#include <windows.h>

// Paints the part `area` of the body of the tab control `tab` into `dc` as the visual style draws
// it; false, nothing painted, when no style is active for the control (the classic look) or the
// system has no visual styles.
bool PaintThemedPane(HWND tab, HDC dc, const RECT& area);

// A brush that paints the tab control `tab`'s body as the visual style draws it, aligned with the
// control's client area; nullptr when no style is active for it. The caller deletes it.
HBRUSH CreatePaneBrush(HWND tab);
