/*
 * Loads entry points of system libraries from the system directory only and tells the user in a
 * message box when that fails. RestrictLibrarySearch has to succeed before the others are used,
 * because QuietSystemLibraryEntry passes LOAD_LIBRARY_SEARCH_SYSTEM32, a flag only systems with
 * SetDefaultDllDirectories understand. SystemLibraryEntry is the quiet lookup plus the error box.
 * StartCommonControls uses it to reach comctl32.
 */
#include "platform/system_libraries_win32.h"

#include "base/text_format.h"

namespace {

void ShowLoadFailure(const char* name, DWORD error) {
    char text[256];
    FormatText(text, sizeof text,
               "Error: the Windows library \"%s\" could not be loaded from the system directory (error %lu).", name,
               static_cast<unsigned long>(error));
    MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONERROR);
}

}  // namespace

bool RestrictLibrarySearch() {
    using SetDefaultDirectories = BOOL(WINAPI*)(DWORD);
    // Looked up by name rather than imported, so that a system without it still starts the program
    // and the user can be told why it stops.
    const FARPROC entry = GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories");
    const auto setDefaultDirectories = reinterpret_cast<SetDefaultDirectories>(reinterpret_cast<void*>(entry));
    if (setDefaultDirectories != nullptr && setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return true;
    MessageBoxA(nullptr,
                "SETUP needs Windows 7 with update KB2533623, or a later Windows, to load libraries safely. KOVA NOT "
                "installed!",
                "Error", MB_OK | MB_ICONERROR);
    return false;
}

// Only systems with the restricted search run at all (RestrictLibrarySearch), so the flag is
// always understood here.
FARPROC QuietSystemLibraryEntry(const char* library, const char* entry) {
    // The library is never freed, so the returned address stays callable for the rest of the
    // process.
    const HMODULE module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? GetProcAddress(module, entry) : nullptr;
}

FARPROC SystemLibraryEntry(const char* library, const char* entry) {
    const FARPROC address = QuietSystemLibraryEntry(library, entry);
    // GetLastError is read as an argument before ShowLoadFailure runs, so the message box's own
    // calls cannot overwrite the loader's error code.
    if (address == nullptr) ShowLoadFailure(library, GetLastError());
    return address;
}

bool StartCommonControls() {
    using InitCommonControlsEntry = void(WINAPI*)();
    const auto initCommonControls =
        SystemLibraryFunction<InitCommonControlsEntry>("comctl32.dll", "InitCommonControls");
    if (initCommonControls == nullptr) return false;
    initCommonControls();
    return true;
}
