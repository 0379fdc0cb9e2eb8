#pragma once
// What setup-pack checks of the files it is given before it reads them.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

// What `path` is when it is not a regular file, as a message.
std::string NotRegularFile(const std::string& path, mode_t mode);

// An input must be a regular file that can be read; otherwise the reason. `status` is its stat.
std::optional<std::string> InputProblem(const std::string& path, struct stat& status);

// The message for a file that changed while a command read it.
std::string ChangedMessage(const std::string& path);

// The mode bits the user's umask leaves of `mode`, read once before any other thread starts.
mode_t UmaskedMode(mode_t mode);

// Whether an entry name is that of the folder extract writes system-directory entries into: an
// installation-directory entry of that name would stand where that folder goes.
bool IsSystemFolderName(std::string_view name);
