#pragma once
// The version upgrade that runs before the dialog, and the assertion reporter. Its assertion texts
// name this file.
#include "platform/ports.h"

// Finds an earlier installation, brings its stored configuration to the current layout and
// version, refreshes the installed files and tells the user. When the refresh fails it puts the
// stored configuration back as it was (the next start tries the upgrade again), says so, and
// returns, so that the dialog follows. Ends the program (exit status -1) when an assertion fails.
void CheckForUpgrade(Platform& platform);

// Shows the assertion box and ends the program with exit code -1.
void ReportAssertionFailure(Platform& platform, const char* expression, int line, const char* file);
