#include "program/single_setup_win32.h"

#include <aclapi.h>

namespace {

// In the global namespace, so that a setup in another session (another user, a remote desktop) is
// found as well.
constexpr char kSetupMutexName[] = "Global\\KOVA Setup";

constexpr DWORD kPathCapacity = 1024;

// Copies the owner of the kernel object `object`.
bool ObjectOwner(HANDLE object, BYTE (&owner)[SECURITY_MAX_SID_SIZE]) {
    PSID sid = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &sid, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const bool copied = CopySid(SECURITY_MAX_SID_SIZE, owner, sid);
    LocalFree(descriptor);
    return copied;
}

// A mutex that the administrators, the system or a process like this one made (its owner is the one
// this process gives a mutex of its own); one owned by anyone else was made by a program of another
// user that took the name first. A system that keeps no owners cannot tell, and is trusted.
bool OwnedBySetup(HANDLE mutex) {
    BYTE ours[SECURITY_MAX_SID_SIZE];
    BYTE theirs[SECURITY_MAX_SID_SIZE];
    const HANDLE probe = CreateMutexA(nullptr, FALSE, nullptr);
    const bool known = probe != nullptr && ObjectOwner(probe, ours);
    if (probe != nullptr) CloseHandle(probe);
    if (!known) return true;
    return ObjectOwner(mutex, theirs) && (EqualSid(theirs, ours) || IsWellKnownSid(theirs, WinBuiltinAdministratorsSid) ||
                                          IsWellKnownSid(theirs, WinLocalSystemSid));
}

bool IsElevated(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                          elevation.TokenIsElevated != 0;
    CloseHandle(token);
    return elevated;
}

bool RunsThisProgram(HANDLE process) {
    wchar_t theirs[kPathCapacity];
    wchar_t ours[kPathCapacity];
    DWORD length = kPathCapacity;
    const DWORD ownLength = GetModuleFileNameW(nullptr, ours, kPathCapacity);
    return QueryFullProcessImageNameW(process, 0, theirs, &length) && ownLength > 0 && ownLength < kPathCapacity &&
           CompareStringOrdinal(theirs, -1, ours, -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

SetupMutex TakeSetupMutex() {
    // Never closed: the system releases it when the process ends, however it ends.
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, kSetupMutexName);
    const DWORD error = GetLastError();
    // A mutex that this elevated setup may not open was made with an access list no setup gives it.
    if (mutex == nullptr) return error == ERROR_ACCESS_DENIED ? SetupMutex::HeldByOther : SetupMutex::HeldBySetup;
    if (error != ERROR_ALREADY_EXISTS) return SetupMutex::Taken;
    return OwnedBySetup(mutex) ? SetupMutex::HeldBySetup : SetupMutex::HeldByOther;
}

bool IsElevatedSetupWindow(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr) return false;
    const bool setup = IsElevated(process) && RunsThisProgram(process);
    CloseHandle(process);
    return setup;
}
