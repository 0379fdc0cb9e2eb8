// Local printers, TrueType faces, program start, quit request and the Programs folder.
#include "platform/desktop_win32.h"

#include <shlobj.h>
#include <winspool.h>

#include "base/byte_buffer.h"
#include "platform/system_libraries_win32.h"

namespace {

class SpoolerPrinters final : public Printers {
public:
    // The first call learns the size of the PRINTER_INFO_1 array, the second fills it. A printer
    // added between the two makes the second call fail: counted as no printers, like any failure.
    int EnumerateLocal(NameSink& names) override {
        // The spooler is no KnownDLL: it comes from the system directory, loaded once.
        using EnumPrintersEntry = decltype(&EnumPrintersA);
        static const auto enumPrinters = SystemLibraryFunction<EnumPrintersEntry>("winspool.drv", "EnumPrintersA");
        if (enumPrinters == nullptr) return 0;
        DWORD needed = 0;
        DWORD returned = 0;
        enumPrinters(PRINTER_ENUM_LOCAL, nullptr, 1, nullptr, 0, &needed, &returned);
        if (needed == 0) return 0;
        ByteBuffer buffer;
        if (!buffer.Allocate(needed)) return 0;
        returned = 0;
        if (!enumPrinters(PRINTER_ENUM_LOCAL, nullptr, 1, buffer.data(), needed, &needed, &returned)) return 0;
        const auto* printers = reinterpret_cast<const PRINTER_INFO_1A*>(buffer.data());
        for (DWORD i = 0; i < returned; ++i) {
            if (printers[i].pName != nullptr) names.Add(printers[i].pName);
        }
        return static_cast<int>(returned);
    }
};

class WinExecLauncher final : public ProgramLauncher {
public:
    bool Start(const char* commandLine) override { return WinExec(commandLine, SW_SHOW) > 31; }
};

class PostedQuit final : public QuitRequest {
public:
    void Post(int exitCode) override { PostQuitMessage(exitCode); }
};

// The shell is reached at run time, after the search is restricted: several of its exports are
// forwarded to libraries that are no KnownDLLs, which a static import would have loaded by the
// unrestricted search before the first instruction. False, with `path` empty, when the shell or the
// folder is missing.
bool SpecialFolderPath(int folder, char (&path)[kMaxPath]) {
    using Function = decltype(&SHGetSpecialFolderPathA);
    static const auto function = SystemLibraryFunction<Function>("shell32.dll", "SHGetSpecialFolderPathA");
    path[0] = '\0';
    if (function != nullptr && function(nullptr, path, folder, FALSE)) return true;
    path[0] = '\0';
    return false;
}

class ShellProgramsFolder final : public ProgramsFolder {
public:
    bool Path(char (&path)[kMaxPath]) override { return SpecialFolderPath(CSIDL_COMMON_PROGRAMS, path); }
};

// CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU,
// CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_PROFILE, CSIDL_PERSONAL,
// CSIDL_COMMON_DOCUMENTS, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA,
// CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86.
constexpr unsigned char kShellFolderIds[] = {0x02, 0x17, 0x0b, 0x16, 0x10, 0x19, 0x28, 0x05, 0x2e,
                                             0x1a, 0x1c, 0x23, 0x26, 0x2a, 0x24, 0x25, 0x29};

class SpecialShellFolders final : public ShellFolders {
public:
    void Enumerate(NameSink& folders) override {
        for (const unsigned char id : kShellFolderIds) {
            char path[kMaxPath];
            if (SpecialFolderPath(id, path)) folders.Add(path);
        }
    }
};

}  // namespace

int CALLBACK AddTrueTypeFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM list) {
    if (fontType == TRUETYPE_FONTTYPE) {
        SendMessageA(reinterpret_cast<HWND>(list), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    }
    return 1;
}

void Win32FontFaces::AddTrueTypeFaces(int listId) {
    LOGFONTA every = {};
    every.lfCharSet = ANSI_CHARSET;
    every.lfPitchAndFamily = 0;
    HDC dc = GetDC(dialog_);
    EnumFontFamiliesExA(dc, &every, AddTrueTypeFace, reinterpret_cast<LPARAM>(GetDlgItem(dialog_, listId)), 0);
    ReleaseDC(dialog_, dc);
}

Printers& Win32Printers() {
    static SpoolerPrinters printers;
    return printers;
}

ProgramLauncher& Win32Launcher() {
    static WinExecLauncher launcher;
    return launcher;
}

QuitRequest& Win32QuitRequest() {
    static PostedQuit quit;
    return quit;
}

ProgramsFolder& Win32ProgramsFolder() {
    static ShellProgramsFolder folder;
    return folder;
}

ShellFolders& Win32ShellFolders() {
    static SpecialShellFolders folders;
    return folders;
}
