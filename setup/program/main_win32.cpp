// Entry point: keeps the own file open, limits the library search to the system directory, keeps the
// instance, leaves the machine to a setup that runs already, loads and initialises the common
// controls, runs build mode when asked, completes work that an interrupted setup left unfinished,
// checks for an earlier installation, then runs the setup dialog.
//
// The image is linked without the C runtime's start-up code (-nostartfiles), which would add several
// kilobytes for what the program never uses (argument vectors, thread-local storage, exit handlers,
// floating-point set-up). WinMainCRTStartup below is the whole of it: the static constructors,
// WinMain with the command-line tail, and ExitProcess with WinMain's result. Before all of that it
// sets the guard of the stack canaries (setup/program/stack_guard_win32.cpp).
#include <windows.h>

#include "dialog/dialog_procedure_win32.h"
#include "operations/build_mode.h"
#include "operations/finish_unfinished_work.h"
#include "operations/install.h"
#include "platform/desktop_win32.h"
#include "platform/platform_win32.h"
#include "platform/system_libraries_win32.h"
#include "program/single_setup_win32.h"
#include "program/stack_guard_win32.h"
#include "program/startup.h"
#include "resources/resource_ids.h"
#include "setup.h"
#include "text/message_box.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandTail, int) {
    KeepOwnFile();
    if (!RestrictLibrarySearch()) return 1;
    SetModuleInstance(instance);
    Platform& platform = Win32Platform();
    switch (TakeSetupMutex()) {
        case SetupMutex::Taken:
            break;
        case SetupMutex::HeldBySetup:
            if (ShowRunningSetup(platform.strings, IsElevatedSetupWindow)) return 0;
            // No dialog of this program to bring to the front: another session's setup, one still
            // starting, another version's, or a window of another program under its caption.
            // Never a silent success.
            ShowStringMessage(platform, IDS_SETUP_ALREADY_RUNNING, kInstallerCaption, kErrorBox);
            return 1;
        case SetupMutex::HeldByOther:
            ShowMessage(platform.messages, kInstallerCaption, kErrorBox,
                        "Another program holds \"Global\\KOVA Setup\", the name SETUP uses to run once at a time. "
                        "End that program or restart Windows, then start SETUP again.");
            return 1;
    }
    if (!StartCommonControls()) return 1;
    if (commandTail != nullptr && commandTail[0] != '\0' && IsBuildCommand(commandTail)) RunBuildMode(platform);
    if (FinishUnfinishedWork(platform, Win32Launcher(), Win32QuitRequest(), Win32ShellFolders())) return 0;
    CheckForUpgrade(platform);
    RunSetupDialog(instance);
    return 0;
}

// The linker gathers the static constructors between a -1 and a 0 in __CTOR_LIST__; they run from
// the last to the first, as the compiler's own start-up code runs them.
extern "C" void (*__CTOR_LIST__[])();

namespace {

void RunStaticConstructors() {
    size_t count = 1;
    while (__CTOR_LIST__[count] != nullptr) ++count;
    while (--count > 0) __CTOR_LIST__[count]();
}

}  // namespace

// Static objects register their destructors here. None is ever run: the process ends with
// ExitProcess, and the system releases whatever those objects hold.
extern "C" int atexit(void (*)()) { return 0; }

extern "C" __attribute__((used, no_stack_protector)) void WinMainCRTStartup() {
    SetStackGuard();
    RunStaticConstructors();
    char* tail = const_cast<char*>(CommandTail(GetCommandLineA()));
    ExitProcess(static_cast<UINT>(WinMain(GetModuleHandleA(nullptr), nullptr, tail, SW_SHOWDEFAULT)));
}
