#pragma once
// The version upgrade that runs before the dialog, the Install or Update command that stores the
// configuration and installs, and the assertion reporter. Its assertion texts name this file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "configuration/configuration.h"
#include "dialog/installation_state.h"
#include "platform/desktop.h"
#include "platform/ports.h"

// The Install or Update command: stores the record, then, when the directory was chosen, installs
// the files. A record that cannot be stored is reported and nothing is installed (a key this call
// created is removed again, so the next start still offers Install); returns false then, true
// otherwise. Settings this setup could not read are never written over: false, and nothing stored.
bool StoreSettingsAndInstall(Platform& platform, const SetupDialog& record, Installation installation);

// Finds an earlier installation, brings its stored configuration to the current layout and
// version, refreshes the installed files and tells the user. When the refresh fails it puts the
// stored configuration back as it was (the next start tries the upgrade again), says so, and
// returns, so that the dialog follows. Ends the program (exit status -1) when an assertion fails.
void CheckForUpgrade(Platform& platform);

// Completes the install, the refresh of an upgrade or the uninstall that a setup recorded as under
// way and did not finish (see configuration/unfinished_work.h): tells the user, then runs it again
// from this setup's archive with the stored settings and directory. Returns true when the program
// ends here: a completed install or uninstall ends it as an uninterrupted one does. False, the
// dialog to follow, after a refresh (one that fails again has said why, and the next start retries
// it), when there was nothing to complete, when a setup without payload could not (it has said so;
// the dialog offers Uninstall), or when a newer setup recorded the work.
bool FinishUnfinishedWork(Platform& platform, ProgramLauncher& launcher, QuitRequest& quit,
                          ShellFolders& shellFolders);

// Shows the assertion box and ends the program with exit code -1.
void ReportAssertionFailure(Platform& platform, const char* expression, int line, const char* file);
