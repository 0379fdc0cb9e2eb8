#pragma once
// What setup-pack checks of the files it is given before it reads them.
#include <sys/stat.h>

#include <optional>
#include <string>

// What `path` is when it is not a regular file, as a message.
std::string NotRegularFile(const std::string& path, mode_t mode);

// An input must be a regular file that can be read; otherwise the reason. `status` is its stat.
std::optional<std::string> InputProblem(const std::string& path, struct stat& status);

// The message for a file that changed while a command read it.
std::string ChangedMessage(const std::string& path);
