#include "operations/file_job.h"

#include <cstdarg>
#include <cstring>

#include "configuration/registry_keys.h"
#include "operations/installed_paths.h"
#include "text/message_box.h"

void ShowInstallError(Messages& messages, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    ShowMessageV(messages, kInstallErrorCaption, kErrorBox, format, arguments);
    va_end(arguments);
}

const char* Outcome(FileJobMode mode) {
    switch (mode) {
        case FileJobMode::Install:
            return "installed";
        case FileJobMode::Upgrade:
            return "upgraded";
        case FileJobMode::Remove:
            return "removed";
    }
    return "installed";
}

bool TargetPath(const FileJob& job, const ArchiveEntry& entry, char (&path)[kMaxPath]) {
    if (entry.destination != 0 && !job.haveSystemDirectory) return false;
    return BuildTargetPath(path, entry.destination != 0 ? job.systemDirectory : job.directory, entry.name);
}

namespace {

// The target path, and the partial file's path beside it.
bool EntryPathsFit(const FileJob& job, const ArchiveEntry& entry, char (&path)[kMaxPath]) {
    char partial[kMaxPath];
    return TargetPath(job, entry, path) && BuildPartialPath(partial, path);
}

// Finds the directory itself, or the first folder above it, that is a junction or a symbolic link,
// and names it in `link`. A directory too long to hold is left to the length check.
bool FindLinkOnTheWay(FileSystem& files, const char* directory, char (&link)[kMaxPath]) {
    for (size_t i = 0; i < kMaxPath; ++i) {
        const bool end = directory[i] == '\0';
        // Each folder ends at a backslash; a drive name ("C:") and the start of a network path are none.
        if (end || (i > 0 && directory[i] == '\\' && directory[i - 1] != '\\' && directory[i - 1] != ':')) {
            std::memcpy(link, directory, i);
            link[i] = '\0';
            if (files.IsReparsePoint(link)) return true;
        }
        if (end) return false;
    }
    return false;
}

void ReportTooLong(FileJob& job) {
    ShowInstallError(job.platform.messages,
                     "Error: the installation directory \"%.259s\" is too long: the path of a KOVA file in it would "
                     "exceed 259 characters. Please choose a shorter directory. KOVA NOT %s!",
                     job.directory, Outcome(job.mode));
}

}  // namespace

void ReportLink(FileJob& job, const char* link) {
    ShowInstallError(job.platform.messages,
                     "Error: the folder \"%.259s\" is a junction or a symbolic link to another folder. Please "
                     "choose an installation directory that is neither a link nor inside one. KOVA NOT %s!",
                     link, Outcome(job.mode));
}

bool CheckDirectory(FileJob& job) {
    if (job.directory[0] == '\0') {
        ShowInstallError(job.platform.messages, "Error: no installation directory was given. KOVA NOT %s!",
                         Outcome(job.mode));
        return false;
    }
    // A folder that leads elsewhere, the directory or one above it, would take the files written and
    // deleted here, with the rights of the setup, into whatever folder it names.
    char link[kMaxPath];
    if (FindLinkOnTheWay(job.platform.files, job.directory, link)) {
        ReportLink(job, link);
        return false;
    }
    return true;
}

// Builds every path and string once before anything is written, so that a directory that is too
// long is refused as a whole instead of failing halfway.
bool CheckPaths(FileJob& job) {
    if (strnlen(job.directory, kMaxPath) == kMaxPath) {
        ReportTooLong(job);
        return false;
    }
    char path[kMaxPath];
    bool fits = true;
    if (job.mode == FileJobMode::Install) {
        for (const ShellEntry& entry : kShellEntries) fits = fits && BuildShellValue(path, job.directory, entry.value);
    }
    if (job.mode != FileJobMode::Remove) {
        char partial[kMaxPath];
        fits = fits && BuildTargetPath(path, job.directory, kSetupCopyName) && BuildPartialPath(partial, path);
    }
    for (ArchiveEntry entry; fits && NextArchiveEntry(job.archive, entry);) {
        if (entry.destination != 0 && !job.haveSystemDirectory) {
            job.haveSystemDirectory = job.platform.files.SystemDirectory(job.systemDirectory) &&
                                      strnlen(job.systemDirectory, kMaxPath) < kMaxPath;
            if (!job.haveSystemDirectory) {
                ShowInstallError(
                    job.platform.messages,
                    "Error: the Windows system directory, where \"%s\" belongs, could not be found. KOVA NOT %s!",
                    entry.name, Outcome(job.mode));
                return false;
            }
        }
        if (!EntryPathsFit(job, entry, path)) {
            if (entry.destination == 0) {
                fits = false;
            } else {
                ShowInstallError(
                    job.platform.messages,
                    "Error: the path of \"%s\" in the Windows system directory would exceed 259 characters. "
                    "KOVA NOT %s!",
                    entry.name, Outcome(job.mode));
                return false;
            }
        }
    }
    if (!fits) ReportTooLong(job);
    return fits;
}
