#include "file_checks.h"

#include <cerrno>

#include "command_line.h"

// What `path` is when it is not a regular file: a FIFO or a device would block a read or be
// replaced by the output, so only regular files are read or replaced.
std::string NotRegularFile(const std::string& path, mode_t mode) {
    if (S_ISDIR(mode)) return path + " is a folder, not a file";
    const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISLNK(mode)  ? "a symbolic link"
                                        : "not a file";
    return path + " is " + kind + ", not a regular file";
}

// An input must be a regular file that can be read. The open that follows (without blocking, and
// checked again) refuses whatever replaces it in between.
std::optional<std::string> InputProblem(const std::string& path, struct stat& status) {
    if (::stat(path.c_str(), &status) != 0) return "cannot read " + path + ": " + Cause(errno);
    if (!S_ISREG(status.st_mode)) return NotRegularFile(path, status.st_mode);
    return std::nullopt;
}

std::string ChangedMessage(const std::string& path) { return path + " changed while being read"; }

mode_t UmaskedMode(mode_t mode) {
    static const mode_t mask = [] {
        const mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    return mode & ~mask;
}

bool IsSystemFolderName(std::string_view name) {
    constexpr std::string_view kSystem = "system";
    if (name.size() != kSystem.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if ((name[i] | 0x20) != kSystem[i]) return false;
    }
    return true;
}
