#include "dialog/installation_state.h"

#include "dialog/requirements.h"
#include "resources/resource_ids.h"

Installation FindInstallation(StoredSettings stored, const SetupDialog& record, UnfinishedWork work,
                              bool byNewerSetup) {
    const bool recorded = work != UnfinishedWork::None;
    switch (stored) {
        case StoredSettings::None:
            return Installation::New;
        case StoredSettings::NotLoaded:
            return recorded && byNewerSetup ? Installation::NewerSetupsWork : Installation::Unreadable;
        case StoredSettings::NoValue:
        case StoredSettings::Loaded:
            break;
    }
    if (recorded && byNewerSetup) return Installation::NewerSetupsWork;
    if (record.installationDirectory[0] == '\0') return Installation::WithoutDirectory;
    return recorded ? Installation::Unfinished : Installation::Installed;
}

Installation FindInstallationAtStart(Platform& platform, StoredSettings stored, const SetupDialog& record) {
    char version[kRecordTextSize] = {};
    platform.strings.Load(IDS_VERSION, version, sizeof version);
    return FindInstallation(stored, record, FindUnfinishedWork(platform.registry),
                            RecordedByNewerSetup(stored, record, version));
}

InstalledNote PageNote(Installation installation) {
    switch (installation) {
        case Installation::Unreadable:
            return InstalledNote::Unreadable;
        case Installation::Unfinished:
            return InstalledNote::UnfinishedWork;
        case Installation::NewerSetupsWork:
            return InstalledNote::NewerSetupsWork;
        default:
            return InstalledNote::InstalledTo;
    }
}

void OfferCommands(Controls& controls, Installation installation, const SetupDialog& record) {
    const bool chooses = ChoosesDirectory(installation);
    controls.SetText(IDC_INSTALL, chooses ? "Install" : "Update");
    controls.Enable(IDC_INSTALL, RequirementsMet(record) && UpdateAllowed(installation));
    controls.Show(IDC_UNINSTALL, KeyExists(installation));
    controls.Enable(IDC_INSTALLATION_DIRECTORY, chooses);
    controls.Enable(IDC_CHANGE_DIRECTORY, chooses);
}
