#include "setup.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "base/text_format.h"
#include "configuration/configuration.h"
#include "configuration/registry_keys.h"
#include "configuration/unfinished_work.h"
#include "operations/finish_unfinished_work.h"
#include "operations/install.h"
#include "resources/resource_ids.h"
#include "text/message_box.h"

namespace {

constexpr size_t kTextCapacity = 255;  // strings from the table: at most 254 characters

constexpr char kAssertCreateKey[] =
    R"x(RegCreateKeyEx(HKEY_LOCAL_MACHINE,"software\\kova",0,NULL,REG_OPTION_NON_VOLATILE,KEY_SET_VALUE,NULL,&regKey,&disposition)==ERROR_SUCCESS)x";
constexpr char kAssertSetConfig[] =
    R"x(RegSetValueEx(regKey,"config",0,REG_BINARY,(unsigned char *)&InstallationInfo,sizeof(SetupDialog))==ERROR_SUCCESS)x";

// A "config" value larger than a record: a later layout, which a newer KOVA wrote. Start-up leaves
// it as it is and says so.
void ReportNewerSettings(Platform& platform, const char* currentVersion) {
    ShowMessage(platform.messages, "Newer Settings Found", MessageStyle::Ok | MessageStyle::IconInformation,
                "Settings of a newer version of KOVA than this setup's (%s) were found in the registry "
                "(HKEY_LOCAL_MACHINE\\Software\\KOVA). SETUP has left them as they are.",
                currentVersion);
}

// A "config" value this setup cannot convert that names this version or an older one, in a size no
// setup of those versions wrote: left as it is, as the settings of a newer KOVA are.
void ReportUnreadableSettings(Platform& platform, const char* storedVersion) {
    ShowMessage(platform.messages, "Unreadable Settings", MessageStyle::Ok | MessageStyle::IconWarning,
                "KOVA's settings in the registry (HKEY_LOCAL_MACHINE\\Software\\KOVA) name version %s, but SETUP "
                "cannot read them: no setup of that version stores them in that size. SETUP has left them as they "
                "are; Uninstall still removes KOVA.",
                storedVersion);
}

// ---------------------------------------------------------------- upgrade steps
enum class SettingsMove { NoSettings, Moved, Failed, NewerSettings, UnreadableSettings };

// A stored value as it was read: whether there was one, and its bytes.
struct StoredValue {
    bool present;
    uint8_t bytes[kSetupDialogSize];
    uint32_t size;
};

// What the upgrade replaces in the registry, as it was: put back exactly when the refresh of the
// files fails, so that the next start meets the older version again and retries the whole upgrade.
struct StoredBefore {
    StoredValue config;    // "config" of "software\kova"
    StoredValue settings;  // "Settings" of the version-1.0 key, when the upgrade moved them
};

enum class ValueRead { Read, Missing, TooLarge };

enum class StoredDecision {
    Upgrade,          // older, or no version that can be read: upgraded to the current version
    ClearAndUpgrade,  // the same, from a layout that cannot be converted: the settings are cleared
    UpToDate,         // the current version or a newer one in a layout this setup reads
    Newer,            // a newer KOVA's settings in a layout this setup cannot read: left as they are
    Unreadable,       // this or an older version in a layout no setup of it wrote: left as they are
};

// A value larger than a record is a later layout only when it names a later version, or none that
// can be read; naming this version or an older one, it is unreadable. Its version is read from a
// buffer that holds a few records' worth; a value larger still names no version this setup reads.
StoredDecision DecideLargerValue(Registry& registry, RegKey key, const char* name, const char* currentVersion,
                                 char (&storedVersion)[kVersionLength + 1]) {
    uint8_t bytes[4 * kSetupDialogSize];
    uint32_t size = 0;
    if (!registry.Query(key, name, RegType::Binary, bytes, size) ||
        !StoredVersionText(std::span(bytes, size), storedVersion)) {
        return StoredDecision::Newer;
    }
    return StoredVersionNumber(std::span<const uint8_t, 4>(bytes, 4)) > VersionNumber(currentVersion)
               ? StoredDecision::Newer
               : StoredDecision::Unreadable;
}

// Written before the upgraded "config", through its key: a start after an interruption then
// finishes the refresh that the stored version no longer calls for.
bool RecordRefreshUnderWay(Registry& registry, RegKey key) {
    return registry.SetDword(key, kUnfinishedValue, static_cast<uint32_t>(UnfinishedWork::Refresh));
}

// Reads the value `name` of the key `key` into `value`; a value larger than a record is not read.
ValueRead ReadStoredValue(Registry& registry, RegKey key, const char* name, StoredValue& value) {
    value.size = 0;
    value.present =
        registry.Query(key, name, RegType::Binary, value.bytes, value.size) && value.size <= sizeof value.bytes;
    if (value.present) return ValueRead::Read;
    const bool tooLarge = value.size > sizeof value.bytes;
    value.size = 0;
    return tooLarge ? ValueRead::TooLarge : ValueRead::Missing;
}

// Version 1.0 kept its settings, the current layout without the version field, in "Settings" of
// its own key. They become "Config", and the old key goes.
SettingsMove MoveRelease10Settings(Platform& platform, SetupDialog& record, const char* currentVersion,
                                   StoredBefore& before) {
    Registry& registry = platform.registry;
    RegKey key = 0;
    if (!registry.Open(RegRoot::LocalMachine, kRelease10Key, RegAccess::QueryValue | RegAccess::Write, key)) {
        return SettingsMove::NoSettings;
    }
    uint32_t size = 0;
    const bool read =
        registry.Query(key, "Settings", RegType::Binary,
                       std::span(RecordBytes(record) + kVersionLength, sizeof record - kVersionLength), size);
    registry.Close(key);
    if (!read) {
        ShowStringMessage(platform, IDS_PREVIOUS_INSTALL_TROUBLE, "Unable to query settings key!", MessageStyle::Ok);
        return SettingsMove::Failed;
    }
    before.settings.present = true;
    std::memcpy(before.settings.bytes, RecordBytes(record) + kVersionLength, size);
    before.settings.size = size;
    std::memcpy(record.version, currentVersion, kVersionLength);
    TerminateTexts(record);

    // The value the move writes over, to put it back exactly if the refresh fails.
    if (registry.Open(RegRoot::LocalMachine, kKovaKeyInUpgrade, RegAccess::QueryValue, key)) {
        const ValueRead found = ReadStoredValue(registry, key, "config", before.config);
        char storedVersion[kVersionLength + 1] = {};
        const StoredDecision larger = found == ValueRead::TooLarge
                                          ? DecideLargerValue(registry, key, "config", currentVersion, storedVersion)
                                          : StoredDecision::Upgrade;
        registry.Close(key);
        if (larger == StoredDecision::Newer) return SettingsMove::NewerSettings;
        if (larger == StoredDecision::Unreadable) return SettingsMove::UnreadableSettings;
    }
    if (!registry.Open(RegRoot::LocalMachine, kKovaKeyInUpgrade, RegAccess::SetValue, key)) {
        ShowStringMessage(platform, IDS_PREVIOUS_INSTALL_TROUBLE, "Unable to open KOVA key!", MessageStyle::Ok);
        return SettingsMove::Failed;
    }
    const bool written = RecordRefreshUnderWay(registry, key) &&
                         registry.SetBinary(key, "Config", std::span(RecordBytes(record), sizeof record));
    registry.Close(key);
    if (!written) {
        ShowStringMessage(platform, IDS_PREVIOUS_INSTALL_TROUBLE, "Unable to write Config!", MessageStyle::Ok);
        return SettingsMove::Failed;
    }
    registry.DeleteKey(RegRoot::LocalMachine, kRelease10KeyInRemoval);
    return SettingsMove::Moved;
}

// Reads and converts "config" of the key `key`, and closes the key; the old version's text goes
// into `oldVersion`. A missing value is taken as a 1.0a value whose bytes are all zero.
StoredDecision ReadStoredConfiguration(Platform& platform, RegKey key, const char* currentVersion, SetupDialog& record,
                                       char (&oldVersion)[kTextCapacity], StoredBefore& before) {
    const ValueRead found = ReadStoredValue(platform.registry, key, "config", before.config);
    char largerVersion[kVersionLength + 1] = {};
    const StoredDecision larger =
        found == ValueRead::TooLarge
            ? DecideLargerValue(platform.registry, key, "config", currentVersion, largerVersion)
            : StoredDecision::Upgrade;
    platform.registry.Close(key);
    if (found == ValueRead::TooLarge) {
        FormatText(oldVersion, sizeof oldVersion, "%s", largerVersion);
        return larger;
    }
    uint8_t zeros[kRelease10aSize] = {};
    const std::span<const uint8_t> stored =
        found == ValueRead::Read ? std::span<const uint8_t>(before.config.bytes, before.config.size) : zeros;
    const bool converted = ConvertStoredConfiguration(stored, record) != StoredLayout::Unknown;

    char storedVersion[kVersionLength + 1];
    if (!StoredVersionText(stored, storedVersion)) {
        FormatText(oldVersion, sizeof oldVersion, "Unknown");
        return converted ? StoredDecision::Upgrade : StoredDecision::ClearAndUpgrade;
    }
    FormatText(oldVersion, sizeof oldVersion, "%s", storedVersion);
    const int stored_number = StoredVersionNumber(stored.first<4>());
    if (VersionNumber(currentVersion) > stored_number) {
        return converted ? StoredDecision::Upgrade : StoredDecision::ClearAndUpgrade;
    }
    if (converted) return StoredDecision::UpToDate;
    return stored_number > VersionNumber(currentVersion) ? StoredDecision::Newer : StoredDecision::Unreadable;
}

// Both writes must succeed: the version stored here is what keeps the next run from upgrading again.
bool StoreUpgradedRecord(Platform& platform, const SetupDialog& record) {
    Registry& registry = platform.registry;
    RegKey key = 0;
    if (!registry.Open(RegRoot::LocalMachine, kKovaKeyInUpgrade, RegAccess::SetValue, key) &&
        !registry.Create(RegRoot::LocalMachine, kKovaKeyInUpgrade, RegAccess::SetValue, key)) {
        ReportAssertionFailure(platform, kAssertCreateKey, __LINE__, __FILE__);
        return false;
    }
    if (!RecordRefreshUnderWay(registry, key) ||
        !registry.SetBinary(key, "config", std::span(RecordBytes(record), sizeof record))) {
        registry.Close(key);
        ReportAssertionFailure(platform, kAssertSetConfig, __LINE__, __FILE__);
        return false;
    }
    registry.Close(key);
    return true;
}

// Puts back exactly what the upgrade replaced: the version-1.0 settings it moved, "config" as it
// was, or no "config" where there was none, and no record of a refresh under way. False when any of
// that fails; the record then stays, and the next start finishes the refresh.
bool RestoreStoredConfiguration(Platform& platform, const StoredBefore& before) {
    Registry& registry = platform.registry;
    RegKey key = 0;
    bool restored = true;
    if (before.settings.present) {
        restored = registry.Create(RegRoot::LocalMachine, kRelease10KeyInRemoval, RegAccess::SetValue, key);
        if (restored) {
            restored = registry.SetBinary(key, "Settings", std::span(before.settings.bytes, before.settings.size));
            registry.Close(key);
        }
    }
    if (!registry.Open(RegRoot::LocalMachine, kKovaKeyInUpgrade, RegAccess::SetValue, key)) return false;
    const bool config = before.config.present
                            ? registry.SetBinary(key, "config", std::span(before.config.bytes, before.config.size))
                            : registry.DeleteValue(key, "config");
    if (restored && config) registry.DeleteValue(key, kUnfinishedValue);
    registry.Close(key);
    return restored && config;
}

void ReportFailedRestore(Platform& platform, const char* oldVersion) {
    ShowInstallError(platform.messages,
                     "Error: the settings of the installed KOVA (%s) could not be put back in the registry "
                     "(HKEY_LOCAL_MACHINE\\Software\\KOVA) after the failed upgrade. Run SETUP again with the right to "
                     "change that key.",
                     oldVersion);
}

}  // namespace

void CheckForUpgrade(Platform& platform) {
    SetupDialog record;
    std::memset(&record, 0, sizeof record);
    char currentVersion[kTextCapacity] = {};
    platform.strings.Load(IDS_VERSION, currentVersion, sizeof currentVersion);
    char oldVersion[kTextCapacity] = {};
    StoredBefore before;
    std::memset(&before, 0, sizeof before);
    bool cleared = false;

    switch (MoveRelease10Settings(platform, record, currentVersion, before)) {
        case SettingsMove::Failed:
            return;
        case SettingsMove::NewerSettings:
            ReportNewerSettings(platform, currentVersion);
            return;
        case SettingsMove::UnreadableSettings:
            return;
        case SettingsMove::Moved:
            FormatText(oldVersion, sizeof oldVersion, "1.0");
            break;
        case SettingsMove::NoSettings: {
            RegKey key = 0;
            if (!platform.registry.Open(RegRoot::LocalMachine, kKovaKeyInUpgrade, RegAccess::PlainOpen, key)) return;
            switch (ReadStoredConfiguration(platform, key, currentVersion, record, oldVersion, before)) {
                case StoredDecision::UpToDate:
                    return;
                case StoredDecision::Newer:
                    ReportNewerSettings(platform, currentVersion);
                    return;
                case StoredDecision::Unreadable:
                    ReportUnreadableSettings(platform, oldVersion);
                    return;
                case StoredDecision::ClearAndUpgrade:
                    // The settings are reset to those a new installation of this version gets.
                    InitNewRecord(record, platform.strings);
                    cleared = true;
                    break;
                case StoredDecision::Upgrade:
                    break;
            }
            break;
        }
    }

    std::memcpy(record.version, currentVersion, kVersionLength);
    if (!StoreUpgradedRecord(platform, record)) return;
    // A configuration without a directory has nothing to refresh; refreshing "" would write into
    // the root of the current drive. The box says what became of the settings: cleared, upgraded
    // from a key without settings (both as the upgrade has always said), or kept.
    if (record.installationDirectory[0] == '\0') {
        RecordWork(platform.registry, UnfinishedWork::None);
        if (cleared) {
            ShowStringMessage(platform, IDS_INCOMPATIBLE_VERSION, nullptr, MessageStyle::Ok, currentVersion);
        } else if (before.config.present || before.settings.present) {
            // Settings kept by the upgrade that name no installation directory: nothing could be refreshed.
            ShowStringMessage(platform, IDS_SETTINGS_KEPT, "Settings Kept", kWarningBox, currentVersion);
        } else {
            ShowStringMessage(platform, IDS_UPGRADED, "Upgraded", kWarningBox, oldVersion, currentVersion);
        }
        return;
    }
    if (!InstallFiles(platform, record.installationDirectory, InstallMode::Upgrade)) {
        const bool restored10 = before.settings.present;
        if (!RestoreStoredConfiguration(platform, before)) ReportFailedRestore(platform, oldVersion);
        ReportUpgradeNotCompleted(platform, record.installationDirectory, restored10);
        return;
    }
    ShowStringMessage(platform, IDS_UPGRADED, "Upgraded", MessageStyle::Ok | MessageStyle::IconWarning, oldVersion,
                      currentVersion);
}

void ReportAssertionFailure(Platform& platform, const char* expression, int line, const char* file) {
    ShowMessage(platform.messages, "Assertion Failure", kErrorBox,
                "Assertion '%s' failed!\nLine #:%d\nSource Code:%s\nThis thread (%d) will terminate", expression, line,
                file, static_cast<int>(platform.process.CurrentThreadId()));
    platform.process.EndProgram(-1);
}
