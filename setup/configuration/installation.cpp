/*
 * Decides which Installation case a start is in, from what LoadConfiguration found, the work
 * recorded as under way, and whether a newer setup recorded it. FindInstallationAtStart gathers
 * the last two from the platform: this setup's version text from the string resources and the
 * "Unfinished" value. It then leaves the decision to FindInstallation.
 */
#include "configuration/installation.h"

#include "resources/resource_ids.h"

Installation FindInstallation(StoredSettings stored, const SetupDialog& record, UnfinishedWork work,
                              bool byNewerSetup) {
    const bool recorded = work != UnfinishedWork::None;
    switch (stored) {
        case StoredSettings::None:
            return Installation::New;
        case StoredSettings::NotLoaded:
            // At start, RecordedByNewerSetup is true for NotLoaded, so unreadable settings with
            // any recorded work become NewerSetupsWork.
            return recorded && byNewerSetup ? Installation::NewerSetupsWork : Installation::Unreadable;
        case StoredSettings::NoValue:
        case StoredSettings::Loaded:
            break;
    }
    if (recorded && byNewerSetup) return Installation::NewerSetupsWork;
    if (record.installationDirectory[0] == '\0') return Installation::WithoutDirectory;
    // With the key present, the record's directory field decides. For example, Loaded with
    // "C:\KOVA" and recorded Install from this version gives Unfinished; with no record,
    // Installed.
    return recorded ? Installation::Unfinished : Installation::Installed;
}

Installation FindInstallationAtStart(Platform& platform, StoredSettings stored, const SetupDialog& record) {
    char version[kRecordTextSize] = {};
    platform.strings.Load(IDS_VERSION, version, sizeof version);
    return FindInstallation(stored, record, FindUnfinishedWork(platform.registry),
                            RecordedByNewerSetup(stored, record, version));
}
