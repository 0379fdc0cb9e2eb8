#include "operations/finish_unfinished_work.h"

#include <cstring>

#include "configuration/configuration.h"
#include "configuration/registry_keys.h"
#include "configuration/unfinished_work.h"
#include "operations/install.h"
#include "operations/uninstall.h"
#include "resources/resource_ids.h"
#include "text/message_box.h"

namespace {

constexpr size_t kTextCapacity = 255;  // strings from the table: at most 254 characters

}  // namespace

bool FinishUnfinishedWork(Platform& platform, ProgramLauncher& launcher, QuitRequest& quit,
                          ShellFolders& shellFolders) {
    const UnfinishedWork work = FindUnfinishedWork(platform.registry);
    if (work == UnfinishedWork::None) return false;
    SetupDialog record;
    std::memset(&record, 0, sizeof record);
    // Settings this setup cannot read are a newer setup's, and so is the work recorded with them.
    if (LoadConfiguration(platform, record) == StoredSettings::NotLoaded) return false;
    char currentVersion[kTextCapacity] = {};
    platform.strings.Load(IDS_VERSION, currentVersion, sizeof currentVersion);
    // A newer setup's work is left to it: this setup's files would take KOVA back to an older version.
    const std::span<const uint8_t, kVersionLength> storedVersion(RecordBytes(record), kVersionLength);
    if (record.version[0] != '\0' && StoredVersionNumber(storedVersion) > VersionNumber(currentVersion)) return false;
    const char* directory = record.installationDirectory;
    // The configuration is written right after the record: without a directory the install had
    // changed nothing else, and the refresh has nothing to refresh.
    if (directory[0] == '\0' && work != UnfinishedWork::Uninstall) {
        if (work == UnfinishedWork::Install) {
            platform.registry.DeleteKey(RegRoot::LocalMachine, kKovaKey);
        } else {
            RecordWork(platform.registry, UnfinishedWork::None);
        }
        return false;
    }
    char what[kTextCapacity] = {};
    platform.strings.Load(work == UnfinishedWork::Uninstall ? IDS_UNFINISHED_REMOVAL : IDS_UNFINISHED_INSTALLATION,
                          what, sizeof what);
    ShowStringMessage(platform, IDS_UNFINISHED, kInstallerCaption, MessageStyle::Ok | MessageStyle::IconInformation,
                      what);
    switch (work) {
        case UnfinishedWork::Install:
            return InstallFiles(platform, directory, InstallMode::Complete);
        case UnfinishedWork::Refresh:
            if (!InstallFiles(platform, directory, InstallMode::Upgrade)) ReportUpgradeNotCompleted(platform);
            return false;
        case UnfinishedWork::Uninstall:
            return RemoveInstallation(platform, launcher, quit, shellFolders, record);
        case UnfinishedWork::None:
            break;
    }
    return false;
}

void ReportUpgradeNotCompleted(Platform& platform) {
    ShowStringMessage(platform, IDS_UPGRADE_NOT_COMPLETED, kInstallerCaption, kWarningBox);
}
