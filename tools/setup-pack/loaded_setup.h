#pragma once
// The setup that list, verify and extract read: opened, and its archive found and checked.
#include <optional>
#include <string>

#include "archive/archive.h"
#include "setup_file.h"

// A setup read by offset, and the archive in it.
struct LoadedSetup {
    SetupFile file;
    SetupArchive archive;
};

// Opens the setup at `path` and finds its archive; kExitOk, or the status of the failure it has
// reported (no archive, a damaged one, a file that cannot be read or changed while being read).
int LoadSetup(const std::string& path, LoadedSetup& setup);

// What ends a command once the file has changed under it, whatever else went wrong.
int ReadFailure(const std::string& path, const LoadedSetup& setup, const std::string& message);

// Why the archive cannot be extracted as it is laid out: an installation-directory entry named as the
// folder that system-directory entries go into. Verify and extract check it first.
std::optional<std::string> ExtractLayoutProblem(const std::string& path, const SetupArchive& archive);
