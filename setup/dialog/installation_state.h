#pragma once
// What the dialog offers for what it found stored at its start: Install or Update, Uninstall, and
// whether the installation directory can still be chosen.
#include "configuration/configuration.h"
#include "configuration/setup_dialog_record.h"
#include "platform/controls.h"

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

// Button 1 reads "Install" or "Update" and is enabled when both requirements are met and the
// settings may be saved; Uninstall is shown for an existing key; the directory controls are enabled
// when the directory can be chosen.
void OfferCommands(Controls& controls, Installation installation, const SetupDialog& record);
