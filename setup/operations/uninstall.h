#pragma once
// RemoveInstallation: the Uninstall command. Records the uninstall under way, removes the shell
// verbs and the list entry in a fixed order, then the payload files, then the stored configuration
// with the record; tells the user what is left to delete by hand, offers to open the installation
// directory in Explorer (not after a file removal that failed, whose message has named what is
// left, and never for a folder of the shell's own, such as the Programs folder, which holds other
// programs' files too), and ends the program.
#include "configuration/setup_dialog_record.h"
#include "platform/desktop.h"
#include "platform/ports.h"

inline constexpr char kUninstallErrorCaption[] = "Error";
inline constexpr char kUninstallSuccessCaption[] = "Success";

// Returns true when the uninstall went as far as it could and the program's end was requested: KOVA
// removed, or, told in a box, files left in place, files no setup at hand names (the settings and
// the record of the uninstall stay for a setup that carries them), or KOVA's key left without its
// settings. False when a verb or the list entry could not be deleted (the user has been told, the
// dialog goes on). A key that is already gone counts as deleted, so an uninstall stopped halfway can
// be finished by pressing Uninstall again. Settings this setup cannot read give the directory where
// a larger record holds a well-formed one.
bool RemoveInstallation(Platform& platform, ProgramLauncher& launcher, QuitRequest& quit, ShellFolders& shellFolders,
                        const SetupDialog& record);

// A drive's root, or one of the shell's own folders (compared without regard to letter case or a
// closing backslash): a folder that must not be offered for deleting.
bool IsShellFolder(const char* directory, ShellFolders& shellFolders);
