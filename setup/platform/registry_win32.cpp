// Registry over ADVAPI32.
#include <windows.h>

#include "base/text_format.h"
#include "platform/platform_win32.h"

static_assert(RegAccess::QueryValue == KEY_QUERY_VALUE && RegAccess::SetValue == KEY_SET_VALUE &&
              RegAccess::Write == KEY_WRITE && RegAccess::AllAccess == KEY_ALL_ACCESS);

namespace {

// Every key is reached from HKEY_LOCAL_MACHINE. The shell's keys are named in the machine's classes
// rather than through HKEY_CLASSES_ROOT, which merges in the user's own classes: a key that exists
// there takes the writes to the user's hive, which any program of the user may change, and a subkey
// put there makes a deletion fail.
class KeyPath {
public:
    KeyPath(RegRoot root, const char* path) {
        FormatText(text_, sizeof text_, "%s%s", root == RegRoot::ClassesRoot ? "Software\\Classes\\" : "", path);
    }
    const char* text() const { return text_; }

private:
    char text_[kMaxPath + 20];
};

// The registry view of each root for the 32-bit setup on 64-bit Windows. HKLM keys are in the
// program's own, 32-bit view: HKLM\Software is redirected to Software\Wow6432Node, where the 32-bit
// KOVA.exe reads its configuration and where Windows' installers count their 32-bit shared files.
// The shell's keys in the machine's classes are for Explorer, a 64-bit program there: they are opened in the
// 64-bit view. Windows shares those keys between both views (from Windows 7 on), so there the flag
// changes nothing; Wine (8.0) redirects all of Software\Classes for 32-bit programs, and without the
// flag Explorer would never see the verbs. A 64-bit program, and 32-bit Windows, ignore the flag.
REGSAM InView(RegRoot root, REGSAM access) { return root == RegRoot::ClassesRoot ? access | KEY_WOW64_64KEY : access; }
HKEY AsKey(RegKey key) { return reinterpret_cast<HKEY>(key); }

DWORD ValueType(RegType type) {
    switch (type) {
        case RegType::Binary:
            return REG_BINARY;
        case RegType::String:
            return REG_SZ;
        case RegType::Dword:
            return REG_DWORD;
    }
    return REG_NONE;
}

// RegDeleteKeyA deletes in the program's own view only. RegDeleteKeyExA, which takes the view, is
// missing from 32-bit Windows before Vista, which has no other view: looked up, not imported.
LONG DeleteKeyIn64BitView(const char* path) {
    using DeleteKeyEx = LONG(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD);
    const FARPROC entry = GetProcAddress(GetModuleHandleA("advapi32.dll"), "RegDeleteKeyExA");
    const auto deleteKeyEx = reinterpret_cast<DeleteKeyEx>(reinterpret_cast<void*>(entry));
    return deleteKeyEx ? deleteKeyEx(HKEY_LOCAL_MACHINE, path, KEY_WOW64_64KEY, 0)
                       : RegDeleteKeyA(HKEY_LOCAL_MACHINE, path);
}

class Win32Registry final : public Registry {
public:
    bool Open(RegRoot root, const char* path, uint32_t access, RegKey& key) override {
        HKEY opened = nullptr;
        const KeyPath where(root, path);
        const LONG result =
            access == RegAccess::PlainOpen && root == RegRoot::LocalMachine
                ? RegOpenKeyA(HKEY_LOCAL_MACHINE, path, &opened)
                : RegOpenKeyExA(HKEY_LOCAL_MACHINE, where.text(), 0,
                                InView(root, access == RegAccess::PlainOpen ? MAXIMUM_ALLOWED : access), &opened);
        if (result != ERROR_SUCCESS) return false;
        key = reinterpret_cast<RegKey>(opened);
        return true;
    }

    bool Create(RegRoot root, const char* path, uint32_t access, RegKey& key) override {
        HKEY created = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyPath(root, path).text(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            InView(root, access), nullptr, &created, &disposition) != ERROR_SUCCESS) {
            return false;
        }
        key = reinterpret_cast<RegKey>(created);
        return true;
    }

    // A value of another type than the one asked for is not read: anyone who could write it may have
    // put there what the setup would misread (a string where a count is, a text where a record is).
    bool Query(RegKey key, const char* valueName, RegType type, std::span<uint8_t> buffer,
               uint32_t& sizeRead) override {
        DWORD size = static_cast<DWORD>(buffer.size());
        DWORD found = REG_NONE;
        const LONG result = RegQueryValueExA(AsKey(key), valueName, nullptr, &found, buffer.data(), &size);
        if (found != ValueType(type)) {
            sizeRead = 0;
            return false;
        }
        if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) sizeRead = size;
        return result == ERROR_SUCCESS;
    }

    bool HasValue(RegKey key, const char* valueName) override {
        return RegQueryValueExA(AsKey(key), valueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    bool IsEmpty(RegKey key) override {
        DWORD subkeys = 0;
        DWORD values = 0;
        return RegQueryInfoKeyA(AsKey(key), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
               subkeys == 0 && values == 0;
    }

    bool SetBinary(RegKey key, const char* valueName, std::span<const uint8_t> bytes) override {
        return RegSetValueExA(AsKey(key), valueName, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())) ==
               ERROR_SUCCESS;
    }

    bool SetString(RegKey key, const char* valueName, const char* text) override {
        return RegSetValueExA(AsKey(key), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>(lstrlenA(text) + 1)) == ERROR_SUCCESS;
    }

    bool SetDword(RegKey key, const char* valueName, uint32_t value) override {
        const DWORD data = value;
        return RegSetValueExA(AsKey(key), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
               ERROR_SUCCESS;
    }

    bool DeleteValue(RegKey key, const char* valueName) override {
        return RegDeleteValueA(AsKey(key), valueName) == ERROR_SUCCESS;
    }

    RegDeleteResult DeleteKey(RegRoot root, const char* path) override {
        const KeyPath where(root, path);
        const LONG result = root == RegRoot::ClassesRoot ? DeleteKeyIn64BitView(where.text())
                                                         : RegDeleteKeyA(HKEY_LOCAL_MACHINE, path);
        if (result == ERROR_SUCCESS) return RegDeleteResult::Deleted;
        return result == ERROR_FILE_NOT_FOUND ? RegDeleteResult::NotFound : RegDeleteResult::Failed;
    }

    void Close(RegKey key) override { RegCloseKey(AsKey(key)); }
};

}  // namespace

Registry& Win32Registry() {
    static class Win32Registry registry;
    return registry;
}
