// Asks the setup's own-file check about four files, and prints one line for each: whether the check
// takes it for the file the running program was started from ("kept") or not ("refused").
//   own           this program's own file
//   copy          a byte-for-byte copy of it
//   archive       the copy with other bytes appended: the same image carrying another archive
//   code          the copy with one byte of its code changed, and other bytes appended
// The copies are made in the current directory.
#include <windows.h>

#include <cstdio>

#include "platform/platform_win32.h"

namespace {

bool MakeCopy(const char* own, const char* name, bool appendArchive, bool changeCode) {
    if (!CopyFileA(own, name, FALSE)) return false;
    const HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    if (changeCode) {
        // The first byte of the first section's raw data, which the linker gives the code.
        const auto* image = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
        const IMAGE_SECTION_HEADER* code = IMAGE_FIRST_SECTION(nt);
        const BYTE changed = static_cast<BYTE>(image[code->VirtualAddress] ^ 0xFF);
        DWORD written = 0;
        ok = SetFilePointer(file, static_cast<LONG>(code->PointerToRawData), nullptr, FILE_BEGIN) !=
                 INVALID_SET_FILE_POINTER &&
             WriteFile(file, &changed, 1, &written, nullptr) && written == 1;
    }
    if (ok && appendArchive) {
        static const char archive[] = "another archive";
        DWORD written = 0;
        ok = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
             WriteFile(file, archive, sizeof archive, &written, nullptr) && written == sizeof archive;
    }
    return CloseHandle(file) && ok;
}

void Report(const char* what, const char* path) {
    const HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("%s: not opened\n", what);
        return;
    }
    std::printf("%s: %s\n", what, IsFileOfLoadedImage(file) ? "kept" : "refused");
    CloseHandle(file);
}

}  // namespace

int main() {
    char own[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, own, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    if (!MakeCopy(own, "probe-copy.exe", false, false) || !MakeCopy(own, "probe-archive.exe", true, false) ||
        !MakeCopy(own, "probe-code.exe", true, true)) {
        std::printf("copies not made\n");
        return 1;
    }
    Report("own", own);
    Report("copy", "probe-copy.exe");
    Report("archive", "probe-archive.exe");
    Report("code", "probe-code.exe");
    return 0;
}
