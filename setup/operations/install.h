#pragma once
// InstallFiles: the one procedure that puts KOVA's files on the machine, or refreshes them during a
// version upgrade. Its failures are said in the "Installation Fatal Error" box (ShowInstallError).
#include <cstddef>

#include "operations/file_job.h"
#include "platform/ports.h"

inline constexpr char kNoArchiveText[] =
    "Error: SETUP did not have an embedded installation information. KOVA NOT installed!";
inline constexpr char kInstallerCaption[] = "KOVA Installer";

enum class InstallMode {
    // Registers the shell verbs and the icon, creates the directory, writes the payload files and
    // the copy of the setup program (unless the program runs from that copy), lists KOVA among
    // Windows' installed programs, removes the record of the install under way, and shows the
    // success message.
    Install,
    // Creates a missing directory, rewrites the payload files and the copy of the setup program,
    // rewrites KOVA's entry in Windows' list of installed programs, and removes the record of the
    // refresh under way.
    Upgrade,
    // Install, over what an install that did not finish left, in its directory with its stored
    // settings: every step runs again. A failure, said in its box, leaves the configuration, the
    // list entry and the record of the unfinished install, so that the dialog still offers Uninstall
    // and a later start tries again.
    Complete,
};

// Looks for the payload and checks every path before it changes anything. Returns true only when
// everything was written; every failure has been reported in one message box.
bool InstallFiles(Platform& platform, const char* directory, InstallMode mode);
