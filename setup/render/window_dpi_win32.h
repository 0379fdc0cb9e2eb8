#pragma once
// The DPI a window is shown at, which every measure the setup paints itself follows.
#include <windows.h>

#include <cstdint>

// The DPI of the monitor that shows `window` (Windows 10 1607 and later, under per-monitor
// awareness); where the system cannot tell, the screen's.
int32_t WindowDpi(HWND window);

// The screen's DPI, at which a new window opens.
int32_t ScreenDpi();
