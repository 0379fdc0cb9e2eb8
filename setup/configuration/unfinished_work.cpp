/*
 * Keeps the "Unfinished" DWORD beside "Config" in KOVA's key and tells whether recorded work
 * belongs to a newer setup. RecordWork only opens the key, so it fails until the key exists.
 */
#include "configuration/unfinished_work.h"

#include "base/little_endian.h"
#include "configuration/registry_keys.h"

bool RecordWork(Registry& registry, UnfinishedWork work) {
    RegKey key = 0;
    if (!registry.Open(RegRoot::LocalMachine, kKovaKey, RegAccess::SetValue, key)) return false;
    const bool written = work == UnfinishedWork::None
                             ? registry.DeleteValue(key, kUnfinishedValue)
                             : registry.SetDword(key, kUnfinishedValue, static_cast<uint32_t>(work));
    registry.Close(key);
    return written;
}

UnfinishedWork FindUnfinishedWork(Registry& registry) {
    RegKey key = 0;
    if (!registry.Open(RegRoot::LocalMachine, kKovaKey, RegAccess::QueryValue, key)) return UnfinishedWork::None;
    uint8_t bytes[4] = {};
    uint32_t size = 0;
    // A value that reads as anything but four bytes counts as no record.
    const bool read = registry.Query(key, kUnfinishedValue, RegType::Dword, bytes, size) && size == sizeof bytes;
    registry.Close(key);
    const uint32_t work = read ? ReadU32(bytes) : 0;
    // Only 0 to 3 name work; for example a stored 7 gives None.
    return work <= static_cast<uint32_t>(UnfinishedWork::Uninstall) ? static_cast<UnfinishedWork>(work)
                                                                    : UnfinishedWork::None;
}

bool RecordedByNewerSetup(StoredSettings stored, const SetupDialog& record, const char* currentVersion) {
    // A value this setup cannot read is taken as a newer one's, whatever the record holds.
    if (stored == StoredSettings::NotLoaded) return true;
    const std::span<const uint8_t, kVersionLength> version(RecordBytes(record), kVersionLength);
    // An empty version field is never newer. For example, a stored "1.0e" gives 260, above
    // "1.0a"'s 256, so true.
    return stored == StoredSettings::Loaded && record.version[0] != '\0' &&
           StoredVersionNumber(version) > VersionNumber(currentVersion);
}
