// FileSystem over the Win32 file API.
#include <windows.h>

#include <sddl.h>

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

// Protected from inheritance: full control for SYSTEM and the Administrators, read and execute
// (FILE_GENERIC_READ | FILE_GENERIC_EXECUTE) for the Users, on the folder and all it will hold.
constexpr char kInstallationFolderAccess[] = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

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
