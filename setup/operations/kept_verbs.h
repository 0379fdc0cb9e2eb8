#pragma once
// Another program's "Print" or "Print with Filter..." verb on folders or drives, which KOVA's
// install replaces: its command is kept in KOVA's key (HKLM "Software\KOVA", a REG_SZ value named
// by the command key, "Drive\shell\Print\Command" say) and put back by the uninstall.
#include "platform/ports.h"

enum class KeptCommand {
    None,      // no command, an empty one, or KOVA's own for the directory
    Kept,      // now, or by an install that did not finish, whose keeping stays
    Failed,    // of another type than a string, longer than any kept one, or not written
};

KeptCommand KeepOtherCommand(Registry& registry, const char* commandKey, const char* directory, bool filtered);

enum class RestoredCommand { NoneKept, Restored, Failed };

// Puts back the command kept for `commandKey`, over KOVA's.
RestoredCommand RestoreOtherCommand(Registry& registry, const char* commandKey);
