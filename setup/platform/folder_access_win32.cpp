#include "platform/folder_access_win32.h"

#include <aclapi.h>

#include <cstring>

namespace {

// Rights that change a file or folder: its data or entries, its extended attributes, its
// existence, its access and its owner.
constexpr ACCESS_MASK kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD | DELETE |
                                      WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// The installer service (NT SERVICE\TrustedInstaller), which owns the system's own files.
const struct {
    BYTE revision = SID_REVISION;
    BYTE parts = 6;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    DWORD values[6] = {80, 956008885, 3418522649, 1831038044, 1853292631, 2271478464};
} kInstallerService;

// The user the setup runs as, read from its token once: a look at a folder asks for it at every
// entry of every access list. Null when the token cannot be read.
PSID RunningUser() {
    alignas(TOKEN_USER) static BYTE user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    static bool asked = false;
    static bool read = false;
    if (!asked) {
        asked = true;
        HANDLE token = nullptr;
        DWORD size = 0;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            read = GetTokenInformation(token, TokenUser, user, sizeof user, &size) != 0;
            CloseHandle(token);
        }
    }
    return read ? reinterpret_cast<TOKEN_USER*>(user)->User.Sid : nullptr;
}

bool IsRunningUser(PSID sid) {
    const PSID user = RunningUser();
    return user != nullptr && EqualSid(sid, user);
}

// "The creator" stands for whoever creates a file there: in the installation folder, the setup.
bool IsTrusted(PSID sid) {
    return IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
           IsWellKnownSid(sid, WinCreatorOwnerSid) ||
           EqualSid(sid, const_cast<void*>(static_cast<const void*>(&kInstallerService))) || IsRunningUser(sid);
}

// An entry that denies gives nothing; one of a kind this check does not read may give anything.
bool GivesOthersChange(const ACE_HEADER* entry) {
    if (entry->AceType == ACCESS_DENIED_ACE_TYPE || entry->AceType == ACCESS_DENIED_CALLBACK_ACE_TYPE) return false;
    if (entry->AceType != ACCESS_ALLOWED_ACE_TYPE && entry->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE) return true;
    const auto* allowed = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(entry);
    return (allowed->Mask & kChangeRights) != 0 && !IsTrusted(const_cast<DWORD*>(&allowed->SidStart));
}

bool IsDotName(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

bool OthersCanChange(HANDLE object) {
    PSID owner = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &access, nullptr, &descriptor) != ERROR_SUCCESS) {
        return true;
    }
    // No access list at all lets everyone do anything.
    bool others = owner == nullptr || !IsTrusted(owner) || access == nullptr;
    for (DWORD i = 0; !others && i < access->AceCount; ++i) {
        void* entry = nullptr;
        others = !GetAce(access, i, &entry) || GivesOthersChange(static_cast<const ACE_HEADER*>(entry));
    }
    LocalFree(descriptor);
    return others;
}

OtherEntries FindOtherEntries(const wchar_t* folder, const OwnFileNames& own, char (&name)[kMaxPath]) {
    wchar_t path[1024 + MAX_PATH + 2];
    const int length = lstrlenW(folder);
    if (length > 1024) return OtherEntries::Unreadable;
    std::memcpy(path, folder, length * sizeof(wchar_t));
    lstrcpyW(path + length, L"\\*");
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path, &found);
    // An empty drive root lists nothing at all, not even "." and "..".
    if (search == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_FILE_NOT_FOUND ? OtherEntries::None : OtherEntries::Unreadable;
    }
    OtherEntries result = OtherEntries::None;
    do {
        if (IsDotName(found.cFileName)) continue;
        // A name the setup cannot spell is none of its own; the message shows it as well as it can.
        BOOL lossy = FALSE;
        if (WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, name, kMaxPath, nullptr, &lossy) == 0) {
            name[0] = '\0';
            lossy = TRUE;
        }
        if (!lossy && own.Has(name)) continue;
        result = OtherEntries::Safe;
        lstrcpyW(path + length + 1, found.cFileName);
        const HANDLE entry =
            CreateFileW(path, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        const bool changeable = entry == INVALID_HANDLE_VALUE || OthersCanChange(entry);
        if (entry != INVALID_HANDLE_VALUE) CloseHandle(entry);
        if (changeable) result = OtherEntries::Changeable;
    } while (result != OtherEntries::Changeable && FindNextFileW(search, &found));
    FindClose(search);
    return result;
}
