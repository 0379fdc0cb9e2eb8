#pragma once
// RemoveInstalledFiles: deletes the files an installation put in its directory and releases the
// shared system files it counted, for the Uninstall command.
#include "platform/ports.h"

enum class RemovalOutcome {
    Removed,         // every payload file is gone
    FilesLeft,       // files that could not be deleted were named in a message
    PayloadNotRead,  // neither this setup nor the kept copy names the files (no payload, a damaged one, an
                     // unreadable file): nothing deleted, nothing said
};

// True when the files of an installation in `directory` can be named: this setup carries them, or
// the copy of the setup kept in the directory does.
bool InstalledFilesCanBeNamed(Platform& platform, const char* directory);

// Deletes the payload files and releases the system files the installation recorded as counted;
// tells why it failed. The names of the files come from this setup's payload, or, when it carries
// none, from the copy of the setup that the install kept in the directory.
RemovalOutcome RemoveInstalledFiles(Platform& platform, const char* directory);
