#include "operations/remove_installed_files.h"

#include "base/text_format.h"
#include "configuration/registry_keys.h"
#include "operations/file_job.h"
#include "operations/installed_paths.h"
#include "operations/shared_files.h"
#include "text/message_box.h"

namespace {

// Whether the uninstall releases the system file `path`: one the record lists. Without a record
// (an installation from before it that no refresh reached), only the setup the installation was
// made from, its kept copy, knows which files that installation counted: those of its own archive.
bool Releases(const FileJob& job, const CountedSharedFiles& released, const char* path) {
    if (released.record != CountedRecord::Missing) return released.Lists(path);
    char keptCopy[kMaxPath];
    return BuildTargetPath(keptCopy, job.directory, kSetupCopyName) && job.platform.files.IsOwnExecutable(keptCopy);
}

// A record that cannot be read releases nothing: the files it may have named stay, with their counts.
void ReportUnreadableRecord(FileJob& job) {
    ShowMessage(job.platform.messages, kInstallErrorCaption, MessageStyle::Ok | MessageStyle::IconWarning,
                "KOVA's record of its shared files (HKEY_LOCAL_MACHINE\\%s, \"%s\") cannot be read: its files in "
                "%s are left in place, with their counts.",
                kKovaKey, kCountedFilesValue, job.systemDirectory);
}

// Deletes every payload file; one that is gone already is passed over. A shared system file goes
// only with its last user. Every file that stays against that is named in one message.
bool RemovePayload(FileJob& job) {
    FileSystem& files = job.platform.files;
    CountedSharedFiles released = {};
    char path[kMaxPath];
    char stayed[kMaxArchiveEntries * (kMaxPath + 1) + 1] = {};
    size_t stayedLength = 0;
    if (job.haveSystemDirectory) {
        ReadCountedSharedFiles(job.platform.registry, released);
        if (released.record == CountedRecord::Unreadable) ReportUnreadableRecord(job);
    }
    for (ArchiveEntry entry; NextArchiveEntry(job.archive, entry);) {
        TargetPath(job, entry, path);
        const bool shared = entry.destination != 0;
        if (shared && !Releases(job, released, path)) continue;
        if (shared && ReleaseSharedFile(job.platform.registry, path) == SharedFileRelease::StillUsed) continue;
        // A file held open by another program can be neither deleted nor read: still there, it is left.
        if (!files.Delete(path) && files.Exists(path)) {
            stayedLength +=
                static_cast<size_t>(FormatText(stayed + stayedLength, sizeof stayed - stayedLength, "%s\n", path));
        } else if (shared) {
            ForgetSharedFile(job.platform.registry, path);
        }
    }
    if (stayedLength == 0) return true;
    static_assert(sizeof stayed + 512 <= kMessageCapacity, "the message holds every file left in place");
    ShowInstallError(job.platform.messages,
                     "Error: these files could not be deleted and are left in place:\n%s\nKOVA's registry entries are "
                     "removed. Please delete the files by hand, with the copy of SETUP in %s. KOVA NOT fully removed!",
                     stayed, job.directory);
    return false;
}

// The names of the files to delete, from an archive whose bodies need not be read.
bool FindFileNames(FileJob& job) {
    return job.own.Open() && FindSetupArchive(job.platform, job.own, job.archive) == ArchiveStatus::Found;
}

RemovalOutcome RemoveNamedFiles(FileJob& job) {
    if (!CheckDirectory(job) || !CheckPaths(job)) return RemovalOutcome::FilesLeft;
    return RemovePayload(job) ? RemovalOutcome::Removed : RemovalOutcome::FilesLeft;
}

}  // namespace

bool InstalledFilesCanBeNamed(Platform& platform, const char* directory) {
    FileJob job{platform, directory, FileJobMode::Remove, OwnSetupFile(platform.files), {}};
    if (FindFileNames(job)) return true;
    char copy[kMaxPath];
    if (!BuildTargetPath(copy, directory, kSetupCopyName)) return false;
    FileJob fromCopy{platform, directory, FileJobMode::Remove, OwnSetupFile(platform.files, copy), {}};
    return FindFileNames(fromCopy);
}

RemovalOutcome RemoveInstalledFiles(Platform& platform, const char* directory) {
    FileJob job{platform, directory, FileJobMode::Remove, OwnSetupFile(platform.files), {}};
    if (FindFileNames(job)) return RemoveNamedFiles(job);
    // A setup without payload takes the names from the copy the install kept in the directory.
    char copy[kMaxPath];
    if (!BuildTargetPath(copy, directory, kSetupCopyName)) return RemovalOutcome::PayloadNotRead;
    FileJob fromCopy{platform, directory, FileJobMode::Remove, OwnSetupFile(platform.files, copy), {}};
    return FindFileNames(fromCopy) ? RemoveNamedFiles(fromCopy) : RemovalOutcome::PayloadNotRead;
}
