#pragma once
// The Install or Update command of the dialog.
#include "configuration/installation.h"
#include "configuration/setup_dialog_record.h"
#include "platform/ports.h"

// Stores the record, then, when the directory was chosen, installs the files. A record that cannot
// be stored is reported and nothing is installed (a key this call created is removed again, so the
// next start still offers Install); returns false then, true otherwise. Settings this setup could
// not read, and an installation with unfinished work, are never written over: false, and nothing
// stored. An install into settings without a directory is recorded as under way first.
bool StoreSettingsAndInstall(Platform& platform, const SetupDialog& record, Installation installation);
