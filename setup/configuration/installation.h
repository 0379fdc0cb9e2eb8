#pragma once
// What a start found stored: no installation, an installed KOVA, its settings without a directory,
// or settings this setup cannot read. It decides what the dialog offers and what Install stores.
#include "configuration/configuration.h"
#include "configuration/setup_dialog_record.h"

enum class Installation {
    New,               // no installation: Install to a directory the user chooses
    Installed,         // Update of the settings, Uninstall; the stored directory stays
    WithoutDirectory,  // settings reset by an upgrade, naming no directory: Install to a chosen one, Uninstall
    Unreadable,        // settings this setup cannot read (a newer KOVA's): no Update, which would write over
                       // them; Uninstall
};

Installation FindInstallation(StoredSettings stored, const SetupDialog& record);

// KOVA's key exists: Uninstall is offered, and saving opens the key instead of creating it.
inline bool KeyExists(Installation installation) { return installation != Installation::New; }
// The directory field and Change can be used, and Install writes the files there.
inline bool ChoosesDirectory(Installation installation) {
    return installation == Installation::New || installation == Installation::WithoutDirectory;
}
// The stored directory is shown and kept, and the pages speak of the existing installation.
inline bool KeepsDirectory(Installation installation) { return !ChoosesDirectory(installation); }
