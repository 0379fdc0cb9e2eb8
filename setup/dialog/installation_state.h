#pragma once
// What the dialog offers for what it found stored at its start: Install or Update, Uninstall, and
// whether the installation directory can still be chosen.
#include "configuration/installation.h"
#include "configuration/setup_dialog_record.h"
#include "platform/controls.h"
#include "render/page_text.h"

// What the Welcome and Installation pages say of the installation.
InstalledNote PageNote(Installation installation);

// Button 1 reads "Install" or "Update" and is enabled when both requirements are met and the
// settings may be saved; Uninstall is shown for an existing key; the directory controls are enabled
// when the directory can be chosen.
void OfferCommands(Controls& controls, Installation installation, const SetupDialog& record);
