#include "program/single_setup_win32.h"

#include <windows.h>

namespace {

// In the global namespace, so that a setup in another session (another user, a remote desktop) is
// found as well.
constexpr char kSetupMutexName[] = "Global\\KOVA Setup";

}  // namespace

bool TakeSetupMutex() {
    // Never closed: the system releases it when the process ends, however it ends.
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, kSetupMutexName);
    const DWORD error = GetLastError();
    if (mutex != nullptr) return error != ERROR_ALREADY_EXISTS;
    // A mutex of that name that this user may not open is another setup's, run by someone else.
    return error != ERROR_ACCESS_DENIED;
}
