/*
 * Keeps the SharedDLLs reference counts of system files and KOVA's record of the files it counted.
 * TakeBackSharedFileUser undoes one AddSharedFileUser from the SharedFileCountBefore that call
 * returned. ReleaseSharedFile lowers a count, and after the file is deleted ForgetSharedFile
 * removes it. CountedSharedFiles packs zero-ended paths into one byte buffer, which Add fills,
 * WriteCountedSharedFiles stores, ReadCountedSharedFiles loads and Lists searches.
 */
#include "operations/shared_files.h"

#include <cstring>

#include "configuration/registry_keys.h"

namespace {

constexpr uint32_t kCountAccess = RegAccess::QueryValue | RegAccess::SetValue;

bool ReadCount(Registry& registry, RegKey key, const char* path, uint32_t& count) {
    uint8_t bytes[4] = {};
    uint32_t size = 0;
    // A count must be exactly four bytes; any other size counts as none.
    if (!registry.Query(key, path, RegType::Dword, bytes, size) || size != sizeof bytes) return false;
    // REG_DWORD data is little-endian: bytes 02 00 00 00 give 2.
    count = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

}  // namespace

SharedFileCountBefore AddSharedFileUser(Registry& registry, const char* path, bool fileWasThere) {
    SharedFileCountBefore before;
    RegKey key = 0;
    if (!registry.Create(RegRoot::LocalMachine, kSharedDllsKey, kCountAccess, key)) return before;
    before.hadCount = ReadCount(registry, key, path, before.count);
    // A count of 3 becomes 4; no count becomes 2 for a file already there and 1 for a new one.
    const uint32_t count = before.hadCount ? before.count : fileWasThere ? 1 : 0;
    // UINT32_MAX cannot be raised, so counted stays false and TakeBackSharedFileUser leaves the
    // value alone.
    before.counted = count < UINT32_MAX && registry.SetDword(key, path, count + 1);
    registry.Close(key);
    return before;
}

void TakeBackSharedFileUser(Registry& registry, const char* path, const SharedFileCountBefore& before) {
    RegKey key = 0;
    if (!before.counted || !registry.Open(RegRoot::LocalMachine, kSharedDllsKey, kCountAccess, key)) return;
    if (before.hadCount) {
        registry.SetDword(key, path, before.count);
    } else {
        registry.DeleteValue(key, path);
    }
    registry.Close(key);
}

SharedFileRelease ReleaseSharedFile(Registry& registry, const char* path) {
    RegKey key = 0;
    if (!registry.Open(RegRoot::LocalMachine, kSharedDllsKey, kCountAccess, key)) return SharedFileRelease::StillUsed;
    uint32_t count = 0;
    SharedFileRelease release = SharedFileRelease::StillUsed;
    // No count, or a count of zero, keeps the file. A count of 1 is left in place for
    // ForgetSharedFile after the delete; a count of 3 becomes 2.
    if (ReadCount(registry, key, path, count) && count > 0) {
        if (count == 1) {
            release = SharedFileRelease::LastUser;
        } else {
            registry.SetDword(key, path, count - 1);
        }
    }
    registry.Close(key);
    return release;
}

void ForgetSharedFile(Registry& registry, const char* path) {
    RegKey key = 0;
    if (!registry.Open(RegRoot::LocalMachine, kSharedDllsKey, kCountAccess, key)) return;
    registry.DeleteValue(key, path);
    registry.Close(key);
}

bool CountedSharedFiles::Add(const char* path) {
    const size_t length = std::strlen(path) + 1;
    if (length > sizeof paths - size) return false;
    std::memcpy(paths + size, path, length);
    size += static_cast<uint32_t>(length);
    return true;
}

bool CountedSharedFiles::Lists(const char* path) const {
    if (record != CountedRecord::Read) return false;
    for (uint32_t at = 0; at < size;) {
        const auto* recordedPath = reinterpret_cast<const char*>(paths + at);
        // The search is bounded by the bytes left; e.g. a\0bb\0 (size 5) is checked at offsets 0
        // and 2.
        const size_t length = strnlen(recordedPath, size - at);
        if (length == std::strlen(path) && std::memcmp(recordedPath, path, length) == 0) return true;
        at += static_cast<uint32_t>(length) + 1;
    }
    return false;
}

void ReadCountedSharedFiles(Registry& registry, CountedSharedFiles& counted) {
    RegKey key = 0;
    counted.record = CountedRecord::Missing;
    counted.size = 0;
    if (!registry.Open(RegRoot::LocalMachine, kKovaKey, RegAccess::QueryValue, key)) return;
    // With the key open, a value that cannot be read is Unreadable unless HasValue shows it is
    // absent.
    counted.record = CountedRecord::Unreadable;
    uint32_t size = 0;
    if (registry.Query(key, kCountedFilesValue, RegType::Binary, counted.paths, size) &&
        (size == 0 || counted.paths[size - 1] == 0)) {
        counted.record = CountedRecord::Read;
        counted.size = size;
    } else if (size == 0 && !registry.HasValue(key, kCountedFilesValue)) {
        counted.record = CountedRecord::Missing;
    }
    registry.Close(key);
}

bool WriteCountedSharedFiles(Registry& registry, const CountedSharedFiles& counted) {
    RegKey key = 0;
    if (!registry.Create(RegRoot::LocalMachine, kKovaKey, RegAccess::SetValue, key)) return false;
    // Only the used bytes are written.
    const bool written = registry.SetBinary(key, kCountedFilesValue, std::span(counted.paths, counted.size));
    registry.Close(key);
    return written;
}
