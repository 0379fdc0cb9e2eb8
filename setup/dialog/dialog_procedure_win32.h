#pragma once
#include <windows.h>

#include "platform/ports.h"

// Runs the setup dialog (dialog template 107) until it ends.
void RunSetupDialog(HINSTANCE instance);

// Brings the running setup's dialog to the front, found by the caption this setup's dialog has (a
// setup of another version is left where it is) and accepted by `isSetupWindow` (a window of another
// program may carry that caption). Its open box, which it owns, comes along. False when this
// desktop has no such dialog.
bool ShowRunningSetup(Strings& strings, bool (*isSetupWindow)(HWND));
