#pragma once
// The next start's side of the record of unfinished work (configuration/unfinished_work.h): it runs
// the install, refresh or uninstall that an interrupted setup left under way.
#include "platform/desktop.h"
#include "platform/ports.h"

// Completes the install, the refresh of an upgrade or the uninstall that a setup recorded as under
// way and did not finish: tells the user, then runs it again from this setup's archive with the
// stored settings and directory. Returns true when the program ends here: a completed install or
// uninstall ends it as an uninterrupted one does. False, the dialog to follow, after a refresh (one
// that fails again has said why, and the next start retries it), when there was nothing to
// complete, when a setup without payload could not (it has said so; the dialog offers Uninstall),
// or when a newer setup recorded the work (a box says that it should be run). A completed install
// or refresh stores this setup's version with the settings.
bool FinishUnfinishedWork(Platform& platform, ProgramLauncher& launcher, QuitRequest& quit, ShellFolders& shellFolders);

// The refresh of an upgrade failed and has shown why. The dialog follows, so that KOVA can still be
// uninstalled when its files cannot be refreshed (a share or drive gone, a protected folder); the
// next start tries the refresh again. The box says the dialog can uninstall KOVA only where it can:
// the stored settings name `directory` (not version-1.0 settings put back), and this setup's
// payload or the copy kept there names the files.
void ReportUpgradeNotCompleted(Platform& platform, const char* directory, bool release10Restored);
