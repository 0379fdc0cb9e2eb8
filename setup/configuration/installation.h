#pragma once
// What a start found stored: no installation, an installed KOVA, its settings without a directory,
// settings this setup cannot read, or work recorded as under way that did not finish. It decides
// what the dialog offers and what Install stores.
#include "configuration/configuration.h"
#include "configuration/setup_dialog_record.h"
#include "configuration/unfinished_work.h"
#include "platform/ports.h"

enum class Installation {
    New,               // no installation: Install to a directory the user chooses
    Installed,         // Update of the settings, Uninstall; the stored directory stays
    WithoutDirectory,  // settings reset by an upgrade, naming no directory: Install to a chosen one, Uninstall
    Unreadable,        // settings this setup cannot read (a newer KOVA's): no Update, which would write over
                       // them; Uninstall
    Unfinished,        // an install, refresh or uninstall recorded as under way that did not complete: no
                       // Update over missing files; Uninstall
    NewerSetupsWork,   // work a newer setup recorded and did not finish: left to it, no Update; Uninstall
};

// `work` is the work recorded as under way, `byNewerSetup` whether a newer setup recorded it.
Installation FindInstallation(StoredSettings stored, const SetupDialog& record,
                              UnfinishedWork work = UnfinishedWork::None, bool byNewerSetup = false);
// The same from what the platform holds: the recorded work and this setup's version.
Installation FindInstallationAtStart(Platform& platform, StoredSettings stored, const SetupDialog& record);

// KOVA's key exists: Uninstall is offered, and saving opens the key instead of creating it.
inline bool KeyExists(Installation installation) { return installation != Installation::New; }
// The directory field and Change can be used, and Install writes the files there.
inline bool ChoosesDirectory(Installation installation) {
    return installation == Installation::New || installation == Installation::WithoutDirectory;
}
// The stored directory is shown and kept, and the pages speak of the existing installation.
inline bool KeepsDirectory(Installation installation) { return !ChoosesDirectory(installation); }
// Install or Update may store the settings: not over settings this setup cannot read, nor over an
// installation whose files a recorded, unfinished work leaves missing.
inline bool UpdateAllowed(Installation installation) {
    return installation != Installation::Unreadable && installation != Installation::Unfinished &&
           installation != Installation::NewerSetupsWork;
}
