// FileSystem over the Win32 file API.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstring>

#include "platform/folder_access_win32.h"
#include "platform/platform_win32.h"

namespace {

HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

constexpr DWORD kOwnPathCapacity = 1024;

// The own file, opened once at start by KeepOwnFile and read through this handle for the rest of
// the process; INVALID_HANDLE_VALUE when it could not be opened or is not the file the process was
// started from.
HANDLE ownFile = INVALID_HANDLE_VALUE;

bool SameFile(HANDLE first, HANDLE second) {
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    return GetFileInformationByHandle(first, &a) && GetFileInformationByHandle(second, &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Owned by the Administrators and protected from inheritance: full control for SYSTEM and the
// Administrators, read and execute (FILE_GENERIC_READ | FILE_GENERIC_EXECUTE) for the Users, on the
// folder and all it will hold.
constexpr char kInstallationFolderAccess[] = "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// The installation folder held open by HoldFolder: its name as the setup spells it, and its path as
// the system resolves it, which every file created in it must share.
HANDLE heldFolder = INVALID_HANDLE_VALUE;
char heldFolderName[kMaxPath];
wchar_t heldFolderPath[kOwnPathCapacity];

// The path the system resolves the open file or folder to, or false when it does not fit.
bool ResolvedPath(HANDLE handle, wchar_t (&path)[kOwnPathCapacity]) {
    const DWORD length = GetFinalPathNameByHandleW(handle, path, kOwnPathCapacity, FILE_NAME_NORMALIZED);
    return length > 0 && length < kOwnPathCapacity;
}

// True unless `path` names a file in the held folder that the system put somewhere else: a folder
// on the way swapped for a junction after the folder was held. The file must resolve to a name
// directly inside the held folder's resolved path.
bool LandedWhereNamed(HANDLE file, const char* path) {
    const size_t folderNameLength = strnlen(heldFolderName, kMaxPath);
    const char* name = path + folderNameLength;
    if (*name == '\\') ++name;
    if (heldFolder == INVALID_HANDLE_VALUE || std::strncmp(path, heldFolderName, folderNameLength) != 0 ||
        std::strchr(name, '\\') != nullptr) {
        return true;
    }
    wchar_t resolved[kOwnPathCapacity];
    const int folderLength = lstrlenW(heldFolderPath);
    if (!ResolvedPath(file, resolved) ||
        CompareStringOrdinal(resolved, folderLength, heldFolderPath, folderLength, TRUE) != CSTR_EQUAL ||
        resolved[folderLength] != L'\\') {
        return false;
    }
    for (const wchar_t* at = resolved + folderLength + 1; *at != L'\0'; ++at) {
        if (*at == L'\\') return false;
    }
    return true;
}

// Gives an open folder the installation folder's owner and access, which its files inherit.
bool ProtectFolder(HANDLE folder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(kInstallationFolderAccess, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        return false;
    }
    PSID owner = nullptr;
    PACL access = nullptr;
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    const bool set = GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) &&
                     GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted) &&
                     SetSecurityInfo(folder, SE_FILE_OBJECT,
                                     OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                         PROTECTED_DACL_SECURITY_INFORMATION,
                                     owner, nullptr, access, nullptr) == ERROR_SUCCESS;
    LocalFree(descriptor);
    return set;
}

// Leaves a folder that only the system and the administrators can change as it is, with a look at
// what else it holds; gives any other folder the installation folder's access, where all it holds is
// the setup's own.
FolderHold CheckHeldFolder(HANDLE folder, const OwnFileNames& own, char (&entry)[kMaxPath]) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(folder, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return FolderHold::Failed;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FolderHold::Link;
    if (!ResolvedPath(folder, heldFolderPath)) return FolderHold::Failed;
    // A drive's root resolves with its backslash, which LandedWhereNamed adds itself.
    const int length = lstrlenW(heldFolderPath);
    if (heldFolderPath[length - 1] == L'\\') heldFolderPath[length - 1] = L'\0';
    const OtherEntries others = FindOtherEntries(heldFolderPath, own, entry);
    if (others == OtherEntries::Unreadable) return FolderHold::Failed;
    if (!OthersCanChange(folder)) {
        return others == OtherEntries::Changeable ? FolderHold::ChangeableEntry : FolderHold::Held;
    }
    if (others != OtherEntries::None) return FolderHold::SharedFolder;
    if (!ProtectFolder(folder)) return FolderHold::Unprotected;
    // What others added before the access changed.
    switch (FindOtherEntries(heldFolderPath, own, entry)) {
    case OtherEntries::Unreadable: return FolderHold::Failed;
    case OtherEntries::Changeable: return FolderHold::ChangeableEntry;
    default: return FolderHold::Held;
    }
}

// One ReadFile or WriteFile moves at most 1 GiB; a larger buffer is taken in turns.
DWORD TransferSize(size_t size) { return size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size); }

// Hands out an open file with its size, or closes it when its size cannot be read.
bool HandOutWithSize(HANDLE handle, FileHandle& file, uint64_t& size) {
    LARGE_INTEGER length;
    if (!GetFileSizeEx(handle, &length)) {
        CloseHandle(handle);
        return false;
    }
    file = reinterpret_cast<FileHandle>(handle);
    size = static_cast<uint64_t>(length.QuadPart);
    return true;
}

class Win32FileSystem final : public FileSystem {
public:
    // A second handle to the kept own file, for the caller to close.
    bool OpenOwnExecutable(FileHandle& file, uint64_t& size) override {
        HANDLE handle = INVALID_HANDLE_VALUE;
        if (ownFile == INVALID_HANDLE_VALUE || !DuplicateHandle(GetCurrentProcess(), ownFile, GetCurrentProcess(),
                                                                &handle, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
            return false;
        }
        return HandOutWithSize(handle, file, size);
    }

    bool OpenRead(const char* path, FileHandle& file, uint64_t& size) override {
        // Others may read while it is open, but not write.
        const HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        return handle != INVALID_HANDLE_VALUE && HandOutWithSize(handle, file, size);
    }

    long long Read(FileHandle file, std::span<uint8_t> buffer) override {
        DWORD got = 0;
        if (!ReadFile(AsHandle(file), buffer.data(), TransferSize(buffer.size()), &got, nullptr)) return -1;
        return got;
    }

    // The file pointer is moved and read on from, rather than the offset given to ReadFile in an
    // OVERLAPPED: Wine serves such positioned reads on a synchronous handle at a fraction of the
    // speed of plain ones (copying 256 MiB of a setup a 1 MiB window at a time took about four
    // times as long), and the own file is read only from this thread.
    long long ReadAt(FileHandle file, uint64_t offset, std::span<uint8_t> buffer) override {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(AsHandle(file), at, nullptr, FILE_BEGIN)) return -1;
        return Read(file, buffer);
    }

    // Opens a link itself rather than what it leads to, refuses it, and truncates a plain file.
    bool CreateTruncated(const char* path, FileHandle& file) override {
        const HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION information;
        if (!GetFileInformationByHandle(handle, &information) ||
            (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !SetEndOfFile(handle)) {
            CloseHandle(handle);
            return false;
        }
        file = reinterpret_cast<FileHandle>(handle);
        return true;
    }

    // A new file with one name, where the caller named it; anything else is deleted again through
    // its handle, which cannot reach another file.
    bool CreateNew(const char* path, FileHandle& file) override {
        const HANDLE handle = CreateFileA(path, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION information;
        if (!GetFileInformationByHandle(handle, &information) || information.nNumberOfLinks != 1 ||
            (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !LandedWhereNamed(handle, path)) {
            FILE_DISPOSITION_INFO discard = {TRUE};
            SetFileInformationByHandle(handle, FileDispositionInfo, &discard, sizeof discard);
            CloseHandle(handle);
            return false;
        }
        file = reinterpret_cast<FileHandle>(handle);
        return true;
    }

    bool Write(FileHandle file, std::span<const uint8_t> bytes) override {
        while (!bytes.empty()) {
            DWORD written = 0;
            if (!WriteFile(AsHandle(file), bytes.data(), TransferSize(bytes.size()), &written, nullptr) ||
                written == 0) {
                return false;
            }
            bytes = bytes.subspan(written);
        }
        return true;
    }

    bool Flush(FileHandle file) override { return FlushFileBuffers(AsHandle(file)) != 0; }

    bool Close(FileHandle file) override { return CloseHandle(AsHandle(file)) != 0; }

    bool Delete(const char* path) override { return DeleteFileA(path) != 0; }

    bool Rename(const char* from, const char* to) override {
        return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }

    RenameNewResult RenameNew(const char* from, const char* to) override {
        if (MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH)) return RenameNewResult::Renamed;
        return GetLastError() == ERROR_ALREADY_EXISTS ? RenameNewResult::AlreadyThere : RenameNewResult::Failed;
    }

    // Inherited access from a parent that lets every user change what it holds (a folder made under
    // C:\, say) would let any user replace KOVA.exe, which every user runs, or the kept setup, which
    // runs elevated: the folder's access is protected from inheritance and set here.
    bool MakeDirectory(const char* path) override {
        SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(kInstallationFolderAccess, SDDL_REVISION_1,
                                                                  &attributes.lpSecurityDescriptor, nullptr)) {
            return false;
        }
        const bool made = CreateDirectoryA(path, &attributes) != 0;
        LocalFree(attributes.lpSecurityDescriptor);
        return made;
    }

    // Neither deleting nor renaming is shared, so the folder stays where it is until the program ends.
    FolderHold HoldFolder(const char* folder, const OwnFileNames& own, char (&entry)[kMaxPath]) override {
        if (strnlen(folder, kMaxPath) == kMaxPath) return FolderHold::Failed;
        const HANDLE handle = CreateFileA(folder, READ_CONTROL | WRITE_DAC | WRITE_OWNER | FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return FolderHold::Failed;
        const FolderHold held = CheckHeldFolder(handle, own, entry);
        if (held != FolderHold::Held) {
            CloseHandle(handle);
            return held;
        }
        if (heldFolder != INVALID_HANDLE_VALUE) CloseHandle(heldFolder);
        heldFolder = handle;
        lstrcpynA(heldFolderName, folder, kMaxPath);
        return held;
    }

    bool IsReparsePoint(const char* path) override {
        const DWORD attributes = GetFileAttributesA(path);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }

    bool RemoveFolder(const char* path) override { return RemoveDirectoryA(path) != 0; }

    bool Exists(const char* path) override { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

    // Where this program's system-directory files really are. A 32-bit program on 64-bit Windows
    // (WOW64) has its System32 redirected to SysWOW64: it names that folder, so that the shared-file
    // counts name each file by its real path, as Windows' own installers record their 32-bit files.
    bool SystemDirectory(char (&path)[kMaxPath]) override {
        BOOL wow64 = FALSE;
        const UINT length = IsWow64Process(GetCurrentProcess(), &wow64) && wow64
                                ? GetSystemWow64DirectoryA(path, kMaxPath)
                                : GetSystemDirectoryA(path, kMaxPath);
        return length > 0 && length < kMaxPath;
    }

    bool WindowsDirectory(char (&path)[kMaxPath]) override {
        const UINT length = GetWindowsDirectoryA(path, kMaxPath);
        return length > 0 && length < kMaxPath;
    }

    bool IsOwnExecutable(const char* path) override {
        const HANDLE other =
            CreateFileA(path, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (other == INVALID_HANDLE_VALUE) return false;
        const bool same = ownFile != INVALID_HANDLE_VALUE && SameFile(ownFile, other);
        CloseHandle(other);
        return same;
    }
};

}  // namespace

// The system compares a view of `file` with the loaded image. A copy of the file, however alike
// (the same image with another archive, or another byte of code), is another file and is refused.
bool IsFileOfLoadedImage(HANDLE file) {
    using MappedFilesCompare = LONG(NTAPI*)(PVOID, PVOID);
    const FARPROC entry = GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtAreMappedFilesTheSame");
    const auto sameFiles = reinterpret_cast<MappedFilesCompare>(reinterpret_cast<void*>(entry));
    const HANDLE mapping = sameFiles ? CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
    if (mapping == nullptr) return false;
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 1);
    CloseHandle(mapping);
    if (view == nullptr) return false;
    const bool same = sameFiles(GetModuleHandleA(nullptr), view) == 0;
    UnmapViewOfFile(view);
    return same;
}

void KeepOwnFile() {
    // Found by its wide-character path: a folder named outside the ANSI code page (a download
    // folder in another script) has no ANSI spelling that would find it.
    wchar_t path[kOwnPathCapacity];
    const DWORD length = GetModuleFileNameW(nullptr, path, kOwnPathCapacity);
    if (length == 0 || length >= kOwnPathCapacity) return;
    // Others may read it, but neither write it nor rename or delete it while the setup runs.
    const HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    if (IsFileOfLoadedImage(file)) {
        ownFile = file;
    } else {
        CloseHandle(file);
    }
}

FileSystem& Win32Files() {
    static Win32FileSystem files;
    return files;
}
