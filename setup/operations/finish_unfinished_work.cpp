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

// A completed install or refresh stores the version of the files it wrote, so that the next start
// does not take the version an older setup stored for a reason to refresh them again.
void StoreCurrentVersion(Platform& platform, SetupDialog& record, const char* currentVersion) {
    if (std::memcmp(record.version, currentVersion, kVersionLength) == 0) return;
    std::memcpy(record.version, currentVersion, kVersionLength);
    SaveConfiguration(platform, record, true);
}

void ReportNewerSetupsWork(Platform& platform) {
    ShowMessage(platform.messages, kInstallerCaption, MessageStyle::Ok | MessageStyle::IconWarning,
                "A newer SETUP of KOVA did not finish its work on this computer. Run that SETUP again to complete "
                "it; this SETUP leaves what it did as it is.");
}

}  // namespace

bool FinishUnfinishedWork(Platform& platform, ProgramLauncher& launcher, QuitRequest& quit,
                          ShellFolders& shellFolders) {
    const UnfinishedWork work = FindUnfinishedWork(platform.registry);
    if (work == UnfinishedWork::None) return false;
    SetupDialog record;
    std::memset(&record, 0, sizeof record);
    const StoredSettings stored = LoadConfiguration(platform, record);
    char currentVersion[kTextCapacity] = {};
    platform.strings.Load(IDS_VERSION, currentVersion, sizeof currentVersion);
    // A newer setup's work is left to it: this setup's files would take KOVA back to an older version.
    // Settings this setup cannot read are a newer setup's, and so is the work recorded with them.
    if (RecordedByNewerSetup(stored, record, currentVersion)) {
        ReportNewerSetupsWork(platform);
        return false;
    }
    const char* directory = record.installationDirectory;
    // The configuration is written right after the record: without a directory the install had
    // changed nothing else (a new install had not stored its settings yet; one into settings that
    // name no directory had not stored the directory), and the refresh has nothing to refresh.
    if (directory[0] == '\0' && work != UnfinishedWork::Uninstall) {
        if (work == UnfinishedWork::Install && stored == StoredSettings::NoValue) {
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
            StoreCurrentVersion(platform, record, currentVersion);
            return InstallFiles(platform, directory, InstallMode::Complete);
        case UnfinishedWork::Refresh:
            StoreCurrentVersion(platform, record, currentVersion);
            if (!InstallFiles(platform, directory, InstallMode::Upgrade)) {
                ReportUpgradeNotCompleted(platform, directory, false);
            }
            return false;
        case UnfinishedWork::Uninstall:
            return RemoveInstallation(platform, launcher, quit, shellFolders, record);
        case UnfinishedWork::None:
            break;
    }
    return false;
}

void ReportUpgradeNotCompleted(Platform& platform, const char* directory, bool release10Restored) {
    if (!release10Restored && InstalledFilesCanBeNamed(platform, directory)) {
        ShowStringMessage(platform, IDS_UPGRADE_NOT_COMPLETED, kInstallerCaption, kWarningBox);
        return;
    }
    ShowMessage(platform.messages, kInstallerCaption, kWarningBox,
                "The upgrade was not completed; SETUP tries again at its next start. Its dialog follows.");
}
