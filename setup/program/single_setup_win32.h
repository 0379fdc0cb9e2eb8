#pragma once
// One setup at a time per machine: two would write the same files and keys, and the second dialog
// would open exactly over the first, unseen.
#include <windows.h>

enum class SetupMutex {
    Taken,        // this setup holds it until the process ends
    HeldBySetup,  // another setup, in any session, holds it
    HeldByOther,  // a program that is no setup took its name first (its owner is neither the
                  // administrators, the system nor this setup's own)
};

// Takes the machine-wide mutex of the setup and holds it until the process ends.
SetupMutex TakeSetupMutex();

// True when `window` belongs to an elevated process running this very program file: only such a
// window is handed the foreground as the running setup's dialog.
bool IsElevatedSetupWindow(HWND window);
