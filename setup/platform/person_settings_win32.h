#pragma once
// The settings a person chooses for how the screen looks and moves, read when the dialog starts
// and again whenever the system says that a setting or the colours changed.
#include <windows.h>

// The "high contrast" setting: painted text then takes the system's colours instead of its own.
bool HighContrastOn();

// The "show animations" setting (client-area animation): off, nothing in the dialog moves by itself.
bool ClientAreaAnimationOn();
