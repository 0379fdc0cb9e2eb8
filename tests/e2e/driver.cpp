// Test driver run under Wine beside Setup.exe: finds the setup's windows, presses its controls,
// reads their state, and holds what another program may hold. Each command is one entry of
// kCommands, with its arguments and what it does; "e2e-driver" alone lists them.
//
//   e2e-driver COMMAND ARGUMENTS...   runs one command; its exit code is the command's
//   e2e-driver serve                  one process for many commands, so that a scenario starts Wine
//                                     once for them: each line of standard input is TAG, COMMAND and
//                                     its arguments separated by tabs; the command's output follows
//                                     on standard output, ended by a line "\x1fTAG STATUS" with its
//                                     exit code.
//
// A command that finds no window or control names what it missed on standard error and ends with 1;
// the served process then reads the next line.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <oleacc.h>
#include <sddl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/resource_ids.h"

namespace {

// The words after the command's name; the table has checked that those it needs are there.
struct Arguments {
    char** words;
    int count;

    const char* text(int index) const { return words[index]; }
    int number(int index) const { return std::atoi(words[index]); }
    double seconds(int index) const { return index < count ? std::atof(words[index]) : 10.0; }
};

HWND FindVisible(const char* title) {
    HWND window = FindWindowA(nullptr, title);
    return window && IsWindowVisible(window) ? window : nullptr;
}

HWND WaitWindow(const char* title, double seconds) {
    for (DWORD waited = 0; waited <= static_cast<DWORD>(seconds * 1000); waited += 100) {
        if (HWND window = FindVisible(title)) return window;
        Sleep(100);
    }
    return nullptr;
}

// The window TITLE once it is shown (within 10 seconds), or null, said on standard error.
HWND RequireWindow(const char* title) {
    HWND window = WaitWindow(title, 10);
    if (!window) std::fprintf(stderr, "e2e-driver: no window \"%s\"\n", title);
    return window;
}

HWND RequireControl(HWND window, int id) {
    HWND control = window ? GetDlgItem(window, id) : nullptr;
    if (window && !control) std::fprintf(stderr, "e2e-driver: no control %d\n", id);
    return control;
}

HWND RequireControl(const char* title, int id) { return RequireControl(RequireWindow(title), id); }

// The window TITLE and its control ID of the command's first two words.
HWND RequireControl(const Arguments& arguments) {
    return RequireControl(arguments.text(0), arguments.number(1));
}

void PrintRect(RECT rect) { std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom); }

void PrintText(HWND window) {
    char text[2048] = {};
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    std::printf("%s", text);
}

// The rectangle of a list-view entry, read through memory in the list's own process: list-view
// messages carry pointers, which the system does not carry across processes.
bool ListItemRect(HWND list, const char* name, RECT& rect) {
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process) return false;
    constexpr SIZE_T kTextSize = 512;
    auto* remote = static_cast<char*>(
        VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + kTextSize, MEM_COMMIT, PAGE_READWRITE));
    bool found = false;
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int index = 0; remote && index < count && !found; ++index) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = index;
        item.pszText = remote + sizeof(LVITEMA);
        item.cchTextMax = kTextSize;
        char text[kTextSize] = {};
        WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
        SendMessageA(list, LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote + sizeof(LVITEMA), text, kTextSize - 1, nullptr);
        if (lstrcmpiA(text, name) != 0) continue;
        RECT wanted = {};
        wanted.left = LVIR_LABEL;
        WriteProcessMemory(process, remote, &wanted, sizeof wanted, nullptr);
        if (SendMessageA(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote))) {
            ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr);
            MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
            found = true;
        }
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return found;
}

BOOL CALLBACK PrintVisibleTitle(HWND window, LPARAM) {
    char title[512] = {};
    if (IsWindowVisible(window) && GetWindowTextA(window, title, sizeof title) > 0) std::printf("%s\n", title);
    return TRUE;
}

// A thread paints only when no input is left in its queue: once an invalidated corner of `window`
// has been painted again, the thread has handled every key and click queued before. Twice, because
// input that reaches the process through the X server is queued only when the thread next looks for
// it, which a waiting thread woken by the paint may do after the first paint; it does before the
// second. Ends early when the window goes away or is hidden (a hidden window does not paint).
void SettleWindow(HWND window, double seconds) {
    const DWORD limit = static_cast<DWORD>(seconds * 1000);
    DWORD waited = 0;
    for (int round = 0; round < 2; ++round) {
        RECT corner = {0, 0, 1, 1};
        InvalidateRect(window, &corner, FALSE);
        for (; waited <= limit; waited += 5) {
            if (!IsWindow(window) || !IsWindowVisible(window) || !GetUpdateRect(window, nullptr, FALSE)) break;
            Sleep(5);
        }
    }
}

// Keeps `held` (a file or a mutex another program took) for `seconds`, having said "held" once it is.
int HoldFor(HANDLE held, double seconds) {
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(seconds * 1000));
    CloseHandle(held);
    return 0;
}

// The file and version ("6.10.0.0") of the library `name` in the process of `window`.
int PrintModule(HWND window, const char* name) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    HMODULE modules[512];
    DWORD needed = 0;
    if (!process || !EnumProcessModules(process, modules, sizeof modules, &needed)) return 1;
    int status = 1;
    for (DWORD index = 0; index < needed / sizeof(HMODULE) && index < 512 && status != 0; ++index) {
        char path[MAX_PATH] = {};
        GetModuleFileNameExA(process, modules[index], path, MAX_PATH);
        const char* base = std::strrchr(path, '\\');
        if (lstrcmpiA(base ? base + 1 : path, name) != 0) continue;
        static char info[65536];
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        const DWORD size = GetFileVersionInfoSizeA(path, nullptr);
        if (size == 0 || size > sizeof info || !GetFileVersionInfoA(path, 0, size, info) ||
            !VerQueryValueA(info, "\\", reinterpret_cast<void**>(&fixed), &length)) {
            std::printf("%s unknown\n", path);
        } else {
            std::printf("%s %lu.%lu.%lu.%lu\n", path, fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
                        fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
        }
        status = 0;
    }
    CloseHandle(process);
    return status;
}

// WM_DPICHANGED carries a pointer to the suggested rectangle, written into the window's own process.
int SendDpiChanged(HWND window, int dpi, const RECT& suggested) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    void* remote = process ? VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE) : nullptr;
    if (!remote) return 1;
    WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr);
    SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return 0;
}

BOOL CALLBACK PrintVisibleChild(HWND child, LPARAM parent) {
    if (GetParent(child) != reinterpret_cast<HWND>(parent) || !IsWindowVisible(child)) return TRUE;
    RECT rect;
    GetWindowRect(child, &rect);
    std::printf("%d %ld %ld %ld %ld\n", GetDlgCtrlID(child), rect.left, rect.top, rect.right, rect.bottom);
    return TRUE;
}

// Asks the control's accessible object through the system (WM_GETOBJECT, as screen readers do).
int PrintAccessible(HWND control, const char* field, long child) {
    static const HRESULT started = CoInitialize(nullptr);
    (void)started;
    IAccessible* object = nullptr;
    const HRESULT found =
        AccessibleObjectFromWindow(control, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object));
    if (FAILED(found) || object == nullptr) {
        std::fprintf(stderr, "e2e-driver: no accessible object (%08lx)\n", static_cast<unsigned long>(found));
        return 1;
    }
    VARIANT which;
    which.vt = VT_I4;
    which.lVal = child;
    BSTR text = nullptr;
    HRESULT result = E_INVALIDARG;
    if (!std::strcmp(field, "name")) result = object->get_accName(which, &text);
    if (!std::strcmp(field, "value")) result = object->get_accValue(which, &text);
    if (!std::strcmp(field, "description")) result = object->get_accDescription(which, &text);
    if (!std::strcmp(field, "role")) {
        VARIANT role;
        VariantInit(&role);
        result = object->get_accRole(which, &role);
        char roleText[128] = "(none)";
        if (result == S_OK && role.vt == VT_I4) GetRoleTextA(role.lVal, roleText, sizeof roleText);
        std::printf("%s\n", roleText);
        object->Release();
        return 0;
    }
    char narrow[4096] = "(none)";
    if (result == S_OK && text != nullptr) {
        WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    }
    std::printf("%s\n", narrow);
    SysFreeString(text);
    object->Release();
    return 0;
}

// ---- the commands, in the order of the table.

int WaitForWindow(const Arguments& arguments) { return WaitWindow(arguments.text(0), arguments.seconds(1)) ? 0 : 1; }

int WaitGone(const Arguments& arguments) {
    for (DWORD waited = 0; waited <= static_cast<DWORD>(arguments.seconds(1) * 1000); waited += 100) {
        if (!FindWindowA(nullptr, arguments.text(0))) return 0;
        Sleep(100);
    }
    return 1;
}

int Settle(const Arguments& arguments) {
    const char* title = arguments.text(0);
    HWND window = std::strcmp(title, "-") ? FindVisible(title) : GetForegroundWindow();
    if (window) SettleWindow(window, arguments.seconds(1));
    return 0;
}

// The text of a message box is its static control 0xFFFF.
int BoxText(const Arguments& arguments) {
    HWND box = WaitWindow(arguments.text(0), arguments.seconds(1));
    if (!box) {
        std::fprintf(stderr, "e2e-driver: no message box \"%s\"\n", arguments.text(0));
        return 1;
    }
    if (HWND text = GetDlgItem(box, 0xFFFF)) PrintText(text);
    std::printf("\n");
    return 0;
}

int Windows(const Arguments&) {
    EnumWindows(PrintVisibleTitle, 0);
    return 0;
}

int Foreground(const Arguments&) {
    char text[256] = {};
    GetWindowTextA(GetForegroundWindow(), text, sizeof text);
    std::printf("%s\n", text);
    return 0;
}

int WindowRect(const Arguments& arguments) {
    HWND window = RequireWindow(arguments.text(0));
    if (!window) return 1;
    RECT rect;
    GetWindowRect(window, &rect);
    PrintRect(rect);
    return 0;
}

int Focus(const Arguments& arguments) {
    HWND window = RequireWindow(arguments.text(0));
    if (!window) return 1;
    // The focus belongs to the thread of the window's owner; GetFocus would answer for ours.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus) {
        std::printf("none\n");
        return 0;
    }
    char className[64] = {};
    GetClassNameA(info.hwndFocus, className, sizeof className);
    std::printf("%d %s\n", GetDlgCtrlID(info.hwndFocus), className);
    return 0;
}

int SelectedTab(const Arguments& arguments) {
    HWND tabs = RequireControl(arguments.text(0), IDC_TAB_STRIP);
    if (!tabs) return 1;
    std::printf("%d\n", static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)));
    return 0;
}

// TCM_GETITEMRECT writes through its pointer in the setup's own memory, so the rectangle is taken
// there and read back.
int TabRects(const Arguments& arguments) {
    const HWND tabs = RequireControl(arguments.text(0), IDC_TAB_STRIP);
    if (!tabs) return 1;
    DWORD processId = 0;
    GetWindowThreadProcessId(tabs, &processId);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, processId);
    void* remote = process ? VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE) : nullptr;
    if (!remote) return 1;
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        RECT rect = {};
        SendMessageA(tabs, TCM_GETITEMRECT, item, reinterpret_cast<LPARAM>(remote));
        ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr);
        MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        PrintRect(rect);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return 0;
}

int State(const Arguments& arguments) {
    HWND control = RequireControl(arguments);
    if (!control) return 1;
    std::printf("visible=%d enabled=%d checked=%d text=", IsWindowVisible(control) ? 1 : 0,
                IsWindowEnabled(control) ? 1 : 0, static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0)));
    PrintText(control);
    std::printf("\n");
    return 0;
}

int Combo(const Arguments& arguments) {
    HWND control = RequireControl(arguments);
    if (!control) return 1;
    std::printf("selection=%d count=%d text=", static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0)),
                static_cast<int>(SendMessageA(control, CB_GETCOUNT, 0, 0)));
    PrintText(control);
    std::printf("\n");
    return 0;
}

int ControlRect(const Arguments& arguments) {
    HWND control = RequireControl(arguments);
    if (!control) return 1;
    RECT rect;
    GetWindowRect(control, &rect);
    PrintRect(rect);
    return 0;
}

int ListItem(const Arguments& arguments) {
    HWND dialog = RequireWindow(arguments.text(0));
    if (!dialog) return 1;
    const HWND view = FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr);
    const HWND list = view ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
    RECT rect;
    if (!list || !ListItemRect(list, arguments.text(1), rect)) {
        std::fprintf(stderr, "e2e-driver: no entry \"%s\" in the folder list\n", arguments.text(1));
        return 1;
    }
    PrintRect(rect);
    return 0;
}

int Accessible(const Arguments& arguments) {
    HWND control = RequireControl(arguments);
    if (!control) return 1;
    return PrintAccessible(control, arguments.text(2), arguments.count > 3 ? std::atol(arguments.text(3)) : CHILDID_SELF);
}

int PostCommand(const Arguments& arguments) {
    HWND dialog = RequireWindow(arguments.text(0));
    if (!dialog) return 1;
    const int id = arguments.number(1);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    return 0;
}

int Click(const Arguments& arguments) {
    HWND control = RequireControl(arguments);
    if (!control) return 1;
    PostMessageA(control, BM_CLICK, 0, 0);
    return 0;
}

int SelectTab(const Arguments& arguments) {
    HWND tabs = RequireControl(arguments.text(0), IDC_TAB_STRIP);
    if (!tabs) return 1;
    SendMessageA(tabs, TCM_SETCURFOCUS, static_cast<WPARAM>(arguments.number(1)), 0);
    return 0;
}

// Invalidates control ID from its top down to the top (or, with `toBottom`, the bottom) of the
// control OTHER, and has ID repaint that part at once.
int InvalidateDown(const Arguments& arguments, bool toBottom) {
    HWND control = RequireControl(arguments);
    HWND other = control ? RequireControl(GetParent(control), arguments.number(2)) : nullptr;
    if (!other) return 1;
    RECT end;
    GetWindowRect(other, &end);
    MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&end), 2);
    RECT part;
    GetClientRect(control, &part);
    part.bottom = toBottom ? end.bottom : end.top;
    InvalidateRect(control, &part, TRUE);
    UpdateWindow(control);
    return 0;
}

int InvalidateDownTo(const Arguments& arguments) { return InvalidateDown(arguments, true); }
int InvalidateAbove(const Arguments& arguments) { return InvalidateDown(arguments, false); }

int UnclipSiblings(const Arguments& arguments) {
    HWND control = RequireControl(arguments);
    if (!control) return 1;
    SetWindowLongPtrA(control, GWL_STYLE, GetWindowLongPtrA(control, GWL_STYLE) & ~WS_CLIPSIBLINGS);
    return 0;
}

int Animation(const Arguments& arguments) {
    const char* wanted = arguments.text(0);
    if (!std::strcmp(wanted, "show")) {
        BOOL shown = TRUE;
        SystemParametersInfoA(SPI_GETCLIENTAREAANIMATION, 0, &shown, 0);
        std::printf("%s\n", shown ? "on" : "off");
        return 0;
    }
    // Windows reads the setting from pvParam, Wine from uiParam: both carry it.
    const BOOL animate = !std::strcmp(wanted, "on");
    return SystemParametersInfoA(SPI_SETCLIENTAREAANIMATION, animate,
                                 reinterpret_cast<void*>(static_cast<INT_PTR>(animate)),
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)
               ? 0
               : 1;
}

int Access(const Arguments& arguments) {
    const char* path = arguments.text(0);
    alignas(SECURITY_DESCRIPTOR) char descriptor[4096];
    DWORD needed = 0;
    char* text = nullptr;
    if (!GetFileSecurityA(path, DACL_SECURITY_INFORMATION, descriptor, sizeof descriptor, &needed) ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text, nullptr)) {
        std::fprintf(stderr, "e2e-driver: no access list for %s (error %lu)\n", path, GetLastError());
        return 1;
    }
    std::printf("%s\n", text);
    LocalFree(text);
    return 0;
}

int Hold(const Arguments& arguments) {
    const HANDLE file =
        CreateFileA(arguments.text(0), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? 1 : HoldFor(file, arguments.seconds(1));
}

int HoldMutex(const Arguments& arguments) {
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, arguments.text(0));
    return mutex == nullptr ? 1 : HoldFor(mutex, arguments.seconds(1));
}

int HoldSetupWindow(const Arguments& arguments) {
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, "Global\\KOVA Setup");
    const HWND window = CreateWindowExA(0, MAKEINTATOM(32770), arguments.text(0), WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                        0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    if (mutex == nullptr || window == nullptr) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    for (const DWORD end = GetTickCount() + static_cast<DWORD>(arguments.seconds(1) * 1000); GetTickCount() < end;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(20);
    }
    return 0;
}

// Starts COMMANDLINE as the shell does; false, said on standard error, when it cannot.
bool StartProgram(const char* commandLine, PROCESS_INFORMATION& process) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    char line[4096];
    lstrcpynA(line, commandLine, sizeof line);
    if (CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return true;
    std::fprintf(stderr, "e2e-driver: cannot start %s (error %lu)\n", commandLine, GetLastError());
    return false;
}

void CloseProcess(PROCESS_INFORMATION& process) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

int Run(const Arguments& arguments) {
    PROCESS_INFORMATION process = {};
    if (!StartProgram(arguments.text(0), process)) return 1;
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    std::printf("%lu\n", code);
    CloseProcess(process);
    return 0;
}

int TimeToWindow(const Arguments& arguments) {
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    PROCESS_INFORMATION process = {};
    QueryPerformanceCounter(&start);
    if (!StartProgram(arguments.text(0), process)) return 1;
    HWND window = nullptr;
    for (int tries = 0; tries < 60000 && !(window = FindVisible(arguments.text(1))); ++tries) Sleep(1);
    QueryPerformanceCounter(&now);
    if (window) {
        std::printf("%.1f\n", 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                                  static_cast<double>(frequency.QuadPart));
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        WaitForSingleObject(process.hProcess, 30000);
    }
    CloseProcess(process);
    return window ? 0 : 1;
}

int Children(const Arguments& arguments) {
    HWND window = RequireWindow(arguments.text(0));
    if (!window) return 1;
    EnumChildWindows(window, PrintVisibleChild, reinterpret_cast<LPARAM>(window));
    return 0;
}

int Module(const Arguments& arguments) {
    HWND window = RequireWindow(arguments.text(0));
    return window ? PrintModule(window, arguments.text(1)) : 1;
}

int DpiChanged(const Arguments& arguments) {
    HWND window = RequireWindow(arguments.text(0));
    if (!window) return 1;
    const RECT suggested = {arguments.number(2), arguments.number(3), arguments.number(4), arguments.number(5)};
    return SendDpiChanged(window, arguments.number(1), suggested);
}

struct Command {
    const char* name;
    int needs;          // the words it needs after its name
    const char* usage;  // its words and what it does
    int (*run)(const Arguments&);
};

// Windows are found by their title (a message box by its caption) and controls by their ID; a
// window is waited for up to 10 seconds where no SECONDS are given.
constexpr Command kCommands[] = {
    {"wait-window", 1, "TITLE [SECONDS]: exit 0 once a visible top-level window TITLE exists", WaitForWindow},
    {"wait-gone", 1, "TITLE [SECONDS]: exit 0 once no window TITLE exists", WaitGone},
    {"settle", 1,
     "TITLE [SECONDS]: exit once the thread of the window TITLE (- for the foreground window) has handled the "
     "input that reached it before; at once when there is no such window, after SECONDS while it is busy",
     Settle},
    {"box-text", 1, "CAPTION [SECONDS]: the text of the message box CAPTION once it is shown", BoxText},
    {"windows", 0, ": the titles of the visible top-level windows, one a line", Windows},
    {"foreground", 0, ": the title of the foreground window", Foreground},
    {"window-rect", 1, "TITLE: \"left top right bottom\" of the window on the screen", WindowRect},
    {"focus", 1, "TITLE: \"ID CLASS\" of the control that has the keyboard focus, or \"none\"", Focus},
    {"selected-tab", 1, "TITLE: the index of the selected tab of the tab strip", SelectedTab},
    {"children", 1, "TITLE: \"ID left top right bottom\" on the screen of each visible control, one a line",
     Children},
    {"module", 2,
     "TITLE NAME: \"PATH VERSION\" of the library NAME (comctl32.dll) as the process of the window loaded it",
     Module},
    {"dpi-changed", 6,
     "TITLE DPI L T R B: WM_DPICHANGED to the window for DPI with the suggested rectangle L T R B (written into "
     "the window's process)",
     DpiChanged},
    {"tab-rects", 1,
     "TITLE: \"left top right bottom\" on the screen of each tab of the tab strip, one a line, as the strip "
     "measured them",
     TabRects},
    {"state", 2, "TITLE ID: \"visible=V enabled=E checked=C text=T\" of control ID", State},
    {"combo", 2, "TITLE ID: \"selection=N count=M text=T\" of the list ID", Combo},
    {"rect", 2, "TITLE ID: \"left top right bottom\" of control ID on the screen", ControlRect},
    {"list-item", 2,
     "TITLE NAME: \"left top right bottom\" on the screen of the entry NAME in the folder list of the file dialog",
     ListItem},
    {"accessible", 3,
     "TITLE ID FIELD [CHILD]: what a screen reader reads of control ID (of the tab strip: the page): FIELD is "
     "name, role (its text), value or description, of the control or of its CHILD (a tab, from 1); \"(none)\" "
     "where it has none",
     Accessible},
    {"command", 2, "TITLE ID: WM_COMMAND (BN_CLICKED) for control ID", PostCommand},
    {"click", 2, "TITLE ID: BM_CLICK on control ID", Click},
    {"select-tab", 2, "TITLE INDEX: select a tab of the tab strip as a click would", SelectTab},
    {"invalidate-down-to", 3,
     "TITLE ID OTHER: invalidate control ID from its top down to the bottom of control OTHER, over its whole "
     "width, and have ID repaint that (OTHER itself is not invalidated)",
     InvalidateDownTo},
    {"invalidate-above", 3, "TITLE ID OTHER: the same from the top of ID down to the top of OTHER", InvalidateAbove},
    {"unclip-siblings", 2, "TITLE ID: take WS_CLIPSIBLINGS from the style of control ID", UnclipSiblings},
    {"animation", 1,
     "on|off|show: the person's \"show animations\" setting, changed as the system's settings change it (every "
     "window is told), or shown",
     Animation},
    {"access", 1, "PATH: the access list of the file or folder PATH, as SDDL text", Access},
    {"hold", 1, "PATH [SECONDS]: keep the file PATH open, shared with no one; prints \"held\" once it is", Hold},
    {"hold-mutex", 1, "NAME [SECONDS]: create and own the mutex NAME; prints \"held\" once it is owned", HoldMutex},
    {"hold-setup-window", 1,
     "CAPTION [SECONDS]: own the setup's mutex and show a dialog-class window CAPTION, as a program that is no "
     "setup may; prints \"held\" once both are there",
     HoldSetupWindow},
    {"run", 1, "COMMANDLINE: start a program as the shell would, wait, print its exit code", Run},
    {"time-to-window", 2,
     "COMMANDLINE TITLE: milliseconds from starting a program to its visible window TITLE; then cancels it "
     "(IDCANCEL) and waits",
     TimeToWindow},
};

int Usage(const Command* only) {
    for (const Command& command : kCommands) {
        if (!only || only == &command) std::fprintf(stderr, "e2e-driver %s %s\n", command.name, command.usage);
    }
    return 2;
}

// words[0] is the command's name.
int RunCommand(char** words, int count) {
    if (count < 1) return Usage(nullptr);
    for (const Command& command : kCommands) {
        if (std::strcmp(command.name, words[0]) != 0) continue;
        if (count - 1 < command.needs) return Usage(&command);
        const int status = command.run(Arguments{words + 1, count - 1});
        std::fflush(stdout);
        return status;
    }
    std::fprintf(stderr, "e2e-driver: no command \"%s\"\n", words[0]);
    return Usage(nullptr);
}

int Serve() {
    constexpr int kMaxWords = 16;
    static char line[8192];
    while (std::fgets(line, sizeof line, stdin)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        char* fields[kMaxWords + 1] = {};
        int count = 0;
        for (char* field = line; field && count <= kMaxWords; ++count) {
            fields[count] = field;
            field = std::strchr(field, '\t');
            if (field) *field++ = '\0';
        }
        // fields[0] is the tag, the command's words follow.
        const int status = RunCommand(fields + 1, count - 1);
        std::printf("\x1f%s %d\n", fields[0], status);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && !std::strcmp(argv[1], "serve")) return Serve();
    return RunCommand(argv + 1, argc - 1);
}
