#include "operations/install.h"

#include <cstdarg>
#include <cstring>
#include <iterator>

#include "archive/archive.h"
#include "archive/archive_digest.h"
#include "archive/own_setup_file.h"
#include "base/letter_case.h"
#include "base/text_format.h"
#include "configuration/registry_keys.h"
#include "configuration/unfinished_work.h"
#include "operations/installed_paths.h"
#include "operations/kept_verbs.h"
#include "operations/shared_files.h"
#include "operations/uninstall_entry.h"
#include "resources/resource_ids.h"
#include "text/message_box.h"

namespace {

// The steps a job runs: InstallFiles' install (also when completing one) or refresh, or the removal
// of RemoveInstalledFiles.
enum class Mode { Install, Upgrade, Remove };

struct Job {
    Platform& platform;
    const char* directory;
    Mode mode;
    // A failure leaves the configuration and the list entry: they belong to an installation that
    // stays (the one being upgraded, or the one whose unfinished install is being completed).
    bool keepsSettings;
    OwnSetupFile own;
    SetupArchive archive;
    char systemDirectory[kMaxPath] = {};
    bool haveSystemDirectory = false;
    // The system-directory files this install has counted, by archive entry, and which of them it
    // wrote: a failed install takes both back.
    SharedFileCountBefore counted[kMaxArchiveEntries] = {};
    bool wroteShared[kMaxArchiveEntries] = {};
    // Another program's verbs whose commands this install keeps, by shell entry.
    bool keptCommand[std::size(kShellEntries)] = {};
    // Removing: the system files the installation counted, which are the ones it releases.
    CountedSharedFiles released = {};
    // What this install wrote, for a failed one to take back: the payload files by archive entry,
    // the copy of the setup, the shell entries it created (in their order), and the lengths of the
    // folders it made, the directory's own last.
    bool wroteFile[kMaxArchiveEntries] = {};
    bool wroteCopy = false;
    bool changedAnything = false;  // past the checks: something may have been written
    size_t shellEntriesWritten = 0;
    size_t madeFolders[kMaxPath / 2] = {};
    size_t madeFolderCount = 0;
};

const char* Outcome(Mode mode) {
    switch (mode) {
        case Mode::Install:
            return "installed";
        case Mode::Upgrade:
            return "upgraded";
        case Mode::Remove:
            return "removed";
    }
    return "installed";
}

}  // namespace

void ShowInstallError(Messages& messages, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    ShowMessageV(messages, kInstallErrorCaption, kErrorBox, format, arguments);
    va_end(arguments);
}

namespace {

bool TargetPath(const Job& job, const ArchiveEntry& entry, char (&path)[kMaxPath]) {
    if (entry.destination != 0 && !job.haveSystemDirectory) return false;
    return BuildTargetPath(path, entry.destination != 0 ? job.systemDirectory : job.directory, entry.name);
}

// The target path, and the partial file's path beside it.
bool EntryPathsFit(const Job& job, const ArchiveEntry& entry, char (&path)[kMaxPath]) {
    char partial[kMaxPath];
    return TargetPath(job, entry, path) && BuildPartialPath(partial, path);
}

// Puts the system directory's shared files and their counts back as the install found them.
void TakeBackSharedFiles(Job& job) {
    char path[kMaxPath];
    size_t index = 0;
    for (ArchiveEntry entry; NextArchiveEntry(job.archive, entry); ++index) {
        if (entry.destination == 0 || !TargetPath(job, entry, path)) continue;
        TakeBackSharedFileUser(job.platform.registry, path, job.counted[index]);
        if (job.wroteShared[index]) job.platform.files.Delete(path);
    }
}

// The key's parent, when nothing is left in it: a verb key holds no value of KOVA's own.
void DeleteIfEmpty(Registry& registry, const char* path) {
    RegKey key = 0;
    if (!registry.Open(RegRoot::ClassesRoot, path, RegAccess::QueryValue, key)) return;
    const bool empty = registry.IsEmpty(key);
    registry.Close(key);
    if (empty) registry.DeleteKey(RegRoot::ClassesRoot, path);
}

void TakeBackShellEntries(Job& job) {
    Registry& registry = job.platform.registry;
    for (size_t i = job.shellEntriesWritten; i-- > 0;) {
        // Another program's command that this install replaced is put back instead.
        if (job.keptCommand[i]) continue;
        const char* path = kShellEntries[i].key;
        registry.DeleteKey(RegRoot::ClassesRoot, path);
        char parent[kMaxPath];
        size_t length = std::strlen(path);
        while (length > 0 && path[length - 1] != '\\') --length;
        if (length-- == 0) continue;
        std::memcpy(parent, path, length);
        parent[length] = '\0';
        DeleteIfEmpty(registry, parent);
    }
}

// Deletes the file `path` when this install wrote it, and its partial file, which a failed write
// may have left when it could not delete it itself.
void TakeBackFile(FileSystem& files, const char* path, bool written) {
    char partial[kMaxPath];
    if (written) files.Delete(path);
    if (BuildPartialPath(partial, path)) files.Delete(partial);
}

// The payload files and the copy this install wrote, their partial files, and the folders it made,
// newest first.
void TakeBackFiles(Job& job) {
    FileSystem& files = job.platform.files;
    char path[kMaxPath];
    size_t index = 0;
    for (ArchiveEntry entry; NextArchiveEntry(job.archive, entry); ++index) {
        if (TargetPath(job, entry, path)) TakeBackFile(files, path, entry.destination == 0 && job.wroteFile[index]);
    }
    if (BuildTargetPath(path, job.directory, kSetupCopyName)) TakeBackFile(files, path, job.wroteCopy);
    for (size_t i = job.madeFolderCount; i-- > 0;) {
        std::memcpy(path, job.directory, job.madeFolders[i]);
        path[job.madeFolders[i]] = '\0';
        files.RemoveFolder(path);
    }
}

// Every failure leaves KOVA uninstalled as far as the next run, and Windows' list of installed
// programs, are concerned (unless upgrading or completing, when the configuration belongs to the
// installation that stays), so that Install is offered again instead of an Update that would never
// write the missing files. An install takes back all it did: the verbs, the files and folders, the
// counts of shared files.
bool Abandon(Job& job) {
    if (job.mode == Mode::Install) TakeBackSharedFiles(job);
    if (!job.keepsSettings && job.changedAnything) {
        TakeBackShellEntries(job);
        TakeBackFiles(job);
    }
    if (!job.keepsSettings) {
        // Another program's verbs that this install replaced get their commands back before the key
        // that keeps them goes.
        for (size_t i = 0; i < std::size(kShellEntries); ++i) {
            if (job.keptCommand[i]) RestoreOtherCommand(job.platform.registry, kShellEntries[i].key);
        }
        RemoveUninstallEntry(job.platform.registry);
        job.platform.registry.DeleteKey(RegRoot::LocalMachine, kKovaKey);
    }
    return false;
}

// What a failed install says it left: nothing, when it took everything back.
const char* FailedOutcome(const Job& job) {
    if (job.mode == Mode::Install && !job.keepsSettings) return "installed";
    return job.mode == Mode::Install ? "fully installed" : job.mode == Mode::Upgrade ? "fully upgraded" : "fully removed";
}

bool BuildShellValue(char (&out)[kMaxPath], const char* directory, ShellValue value) {
    if (value == ShellValue::Icon) return BuildIconString(out, directory);
    return BuildCommandString(out, directory, value == ShellValue::FilteredCommand);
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

void ReportLink(Job& job, const char* link) {
    ShowInstallError(job.platform.messages,
                     "Error: the folder \"%.259s\" is a junction or a symbolic link to another folder. Please "
                     "choose an installation directory that is neither a link nor inside one. KOVA NOT %s!",
                     link, Outcome(job.mode));
}

bool CheckDirectory(Job& job) {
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

// The files a job keeps in the installation directory: KOVA's files, the kept copy of the setup,
// and the partial files of both, which an interrupted run may have left.
class JobFileNames final : public OwnFileNames {
public:
    explicit JobFileNames(const SetupArchive& archive) : archive_(archive) {}

    bool Has(const char* name) const override {
        if (name[0] == '~') ++name;
        if (SameName(name, kSetupCopyName)) return true;
        for (ArchiveEntry entry; NextArchiveEntry(archive_, entry);) {
            if (entry.destination == 0 && SameName(name, entry.name)) return true;
        }
        return false;
    }

private:
    static bool SameName(const char* a, const char* b) {
        const size_t length = std::strlen(a);
        return length == std::strlen(b) && SameTextIgnoringCase(a, b, length);
    }

    const SetupArchive& archive_;
};

// The directory is held open while the files are written, so that it cannot be swapped for a link
// after it was checked. A folder that a user made before (or that an interrupted install left)
// would let that user replace KOVA.exe, which administrators run from the verbs, or the kept
// Setup.exe, which runs elevated: it is given the access of a folder the install makes, where
// doing so changes nothing but KOVA's own files. Files already there that others can change would
// run beside KOVA.exe (a library it loads, say): such a folder is refused.
bool HoldDirectory(Job& job) {
    char entry[kMaxPath];
    const FolderHold held = job.platform.files.HoldFolder(job.directory, JobFileNames(job.archive), entry);
    char entryPath[kMaxPath];
    switch (held) {
        case FolderHold::Held:
            return true;
        case FolderHold::Link:
            ReportLink(job, job.directory);
            break;
        case FolderHold::Unprotected:
            ShowInstallError(job.platform.messages,
                             "Error: the access to \"%s\" could not be limited to administrators, so other users "
                             "could replace KOVA's files there. Please choose another directory. KOVA NOT %s!",
                             job.directory, Outcome(job.mode));
            break;
        case FolderHold::SharedFolder:
            ShowInstallError(job.platform.messages,
                             "Error: users other than administrators can change the directory \"%s\", and it holds "
                             "files that are not KOVA's, whose access the setup leaves as it is. Please choose a new "
                             "or empty directory. KOVA NOT %s!",
                             job.directory, Outcome(job.mode));
            break;
        case FolderHold::ChangeableEntry:
            if (!BuildTargetPath(entryPath, job.directory, entry)) std::memcpy(entryPath, entry, kMaxPath);
            ShowInstallError(job.platform.messages,
                             "Error: users other than administrators can change \"%s\", which is in the installation "
                             "directory, so KOVA would not be safe beside it. Please choose another directory. "
                             "KOVA NOT %s!",
                             entryPath, Outcome(job.mode));
            break;
        case FolderHold::Failed:
            ShowInstallError(job.platform.messages,
                             "Error: the installation directory \"%s\" could not be made or opened. KOVA NOT %s!",
                             job.directory, Outcome(job.mode));
            break;
    }
    return false;
}

void ReportTooLong(Job& job) {
    ShowInstallError(job.platform.messages,
                     "Error: the installation directory \"%.259s\" is too long: the path of a KOVA file in it would "
                     "exceed 259 characters. Please choose a shorter directory. KOVA NOT %s!",
                     job.directory, Outcome(job.mode));
}

// Builds every path and string once before anything is written, so that a directory that is too
// long is refused as a whole instead of failing halfway.
bool CheckPaths(Job& job) {
    if (strnlen(job.directory, kMaxPath) == kMaxPath) {
        ReportTooLong(job);
        return false;
    }
    char path[kMaxPath];
    bool fits = true;
    if (job.mode == Mode::Install) {
        for (const ShellEntry& entry : kShellEntries) fits = fits && BuildShellValue(path, job.directory, entry.value);
    }
    if (job.mode != Mode::Remove) {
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

// Creates the directory and every missing directory above it; a directory that exists already, or
// a bare drive name, fails harmlessly. A real failure shows when the first file cannot be created.
// The folders it made are noted, so that a failed install removes them again.
void MakeDirectoryChain(Job& job) {
    const char* directory = job.directory;
    char prefix[kMaxPath];
    for (size_t i = 0;; ++i) {
        const bool end = directory[i] == '\0';
        if (end || (i > 0 && directory[i] == '\\' && directory[i - 1] != '\\')) {
            std::memcpy(prefix, directory, i);
            prefix[i] = '\0';
            if (job.platform.files.MakeDirectory(prefix) && job.madeFolderCount < std::size(job.madeFolders)) {
                job.madeFolders[job.madeFolderCount++] = i;
            }
        }
        if (end) return;
    }
}

// Copies `size` bytes of the own file from `offset`: inside the platform where it can, else a
// window at a time.
bool CopyFromOwnFile(FileSystem& files, OwnSetupFile& own, uint64_t offset, uint64_t size, FileHandle to) {
    uint64_t done = 0;
    for (long long copied; done < size && (copied = files.CopyRange(own.handle(), static_cast<int64_t>(offset + done),
                                                                    to, size - done)) > 0;) {
        done += static_cast<uint64_t>(copied);
    }
    while (done < size) {
        const std::span<const uint8_t> piece = own.Read(offset + done, size - done);
        if (piece.empty() || !files.Write(to, piece)) return false;
        done += piece.size();
    }
    return true;
}

// Which step of writing a file failed: each has causes of its own, which its message names.
enum class WriteFailure { None, Create, Write, Replace };

// Writes `size` bytes of the own file from `offset` as the file `partial`, whole and on the disk.
// Whatever has the partial name goes first and the file is made new: a name that someone linked to
// another file must not carry KOVA's bytes into that file. A partial file that fails is deleted again.
WriteFailure WritePartialFile(Job& job, const char* partial, uint64_t offset, uint64_t size) {
    FileSystem& files = job.platform.files;
    FileHandle file = 0;
    files.Delete(partial);
    if (!files.CreateNew(partial, file)) return WriteFailure::Create;
    bool ok = (size == 0 || CopyFromOwnFile(files, job.own, offset, size, file)) && files.Flush(file);
    ok = files.Close(file) && ok;
    if (ok) return WriteFailure::None;
    files.Delete(partial);
    return WriteFailure::Write;
}

// Writes `size` bytes of the own file from `offset` as the file `path`: first under its partial
// name, then, once it is whole and on the disk, renamed into place. Whenever the process ends, the
// file under its own name is the old one or the whole new one, never a part; a later install writes
// the partial file again under the same name, so none survives it.
WriteFailure WriteWholeFile(Job& job, const char* path, uint64_t offset, uint64_t size) {
    char partial[kMaxPath];
    BuildPartialPath(partial, path);
    const WriteFailure failure = WritePartialFile(job, partial, offset, size);
    if (failure != WriteFailure::None) return failure;
    if (job.platform.files.Rename(partial, path)) return WriteFailure::None;
    job.platform.files.Delete(partial);
    return WriteFailure::Replace;
}

// A file of the system directory may be shared with other programs: one that is there, whether
// this program can read it or not, stays as it is (AlreadyThere). The whole new file is renamed into
// place only where no file of its name exists at that moment, so that no other program's file is
// ever written over and none is ever left half-written under its own name.
RenameNewResult WriteSharedFile(Job& job, const char* path, uint64_t offset, uint64_t size) {
    char partial[kMaxPath];
    BuildPartialPath(partial, path);
    if (WritePartialFile(job, partial, offset, size) != WriteFailure::None) return RenameNewResult::Failed;
    const RenameNewResult renamed = job.platform.files.RenameNew(partial, path);
    if (renamed != RenameNewResult::Renamed) job.platform.files.Delete(partial);
    return renamed;
}

void ReportUnreadableOwnFile(Job& job) {
    ShowInstallError(job.platform.messages,
                     "Error: SETUP could not read its own program file, which carries the KOVA files. Copy SETUP to a "
                     "folder with a plain name, such as C:\\Temp, and start it from there. KOVA NOT %s!",
                     Outcome(job.mode));
}

// A copy fails for the target, or because the own file could not be read on. The box names the
// causes that fit the step that failed: a file that could not be made, written or put in place.
void ReportWriteFailure(Job& job, const char* path, WriteFailure failure) {
    if (job.own.Failed()) {
        ReportUnreadableOwnFile(job);
        return;
    }
    if (job.mode == Mode::Upgrade) {
        ShowInstallError(
            job.platform.messages,
            "Error: the file \"%s\" could not be written; it may be in use, the disk may be full or the folder "
            "may be protected. KOVA NOT upgraded! The upgrade will be tried again the next time SETUP starts.",
            path);
        return;
    }
    const char* cause = "it could not be created: the folder may be protected or missing";
    if (failure == WriteFailure::Write) cause = "the disk may be full";
    if (failure == WriteFailure::Replace) cause = "a file or folder of that name is in the way, or in use";
    ShowInstallError(job.platform.messages, "Error: the file \"%s\" could not be written; %s. KOVA NOT %s!", path,
                     cause, FailedOutcome(job));
}

bool WritePayload(Job& job) {
    char path[kMaxPath];
    size_t index = 0;
    for (ArchiveEntry entry; NextArchiveEntry(job.archive, entry); ++index) {
        TargetPath(job, entry, path);
        // An installation (not an upgrade's refresh) counts itself as one more user of a shared file.
        const bool shared = entry.destination != 0;
        RenameNewResult written = RenameNewResult::Renamed;
        WriteFailure failure = WriteFailure::None;
        if (shared) {
            written = WriteSharedFile(job, path, entry.bodyOffset, entry.size);
            if (written == RenameNewResult::Failed) failure = WriteFailure::Create;
        } else {
            failure = WriteWholeFile(job, path, entry.bodyOffset, entry.size);
            job.wroteFile[index] = failure == WriteFailure::None;
        }
        if (failure != WriteFailure::None) {
            ReportWriteFailure(job, path, failure);
            return false;
        }
        const bool wasThere = written == RenameNewResult::AlreadyThere;
        if (shared && job.mode == Mode::Install) {
            job.wroteShared[index] = !wasThere;
            job.counted[index] = AddSharedFileUser(job.platform.registry, path, wasThere);
        }
    }
    return true;
}

void ReportRecordFailure(Job& job, const char* outcome) {
    ShowInstallError(job.platform.messages,
                     "Error: the registry key HKEY_LOCAL_MACHINE\\%s could not be written, so the shared files KOVA "
                     "uses could not be recorded. KOVA NOT %s!",
                     kKovaKey, outcome);
}

// Records in KOVA's key which system files this installation counted, for its uninstall.
bool RecordCountedFiles(Job& job) {
    CountedSharedFiles recorded;
    char path[kMaxPath];
    size_t index = 0;
    for (ArchiveEntry entry; NextArchiveEntry(job.archive, entry); ++index) {
        if (entry.destination != 0 && job.counted[index].counted && TargetPath(job, entry, path)) recorded.Add(path);
    }
    if (WriteCountedSharedFiles(job.platform.registry, recorded)) return true;
    ReportRecordFailure(job, FailedOutcome(job));
    return false;
}

// An installation from before the record gets an empty one before the refresh replaces the kept
// Setup.exe: the refresh counts nothing, and without a record the uninstall of the new copy would
// release system files of its archive that the installation never counted.
bool KeepCountedFilesRecord(Job& job) {
    CountedSharedFiles recorded;
    ReadCountedSharedFiles(job.platform.registry, recorded);
    if (recorded.record != CountedRecord::Missing || WriteCountedSharedFiles(job.platform.registry, recorded)) {
        return true;
    }
    ReportRecordFailure(job, Outcome(job.mode));
    return false;
}

// The whole own file, image and archive, so that the copy can install again. When the program
// runs from that copy, it is in place already (and could not be written over while it runs).
bool WriteSetupCopy(Job& job) {
    char path[kMaxPath];
    BuildTargetPath(path, job.directory, kSetupCopyName);
    if (job.platform.files.IsOwnExecutable(path)) return true;
    const WriteFailure failure = WriteWholeFile(job, path, 0, job.own.Size());
    job.wroteCopy = failure == WriteFailure::None;
    if (job.wroteCopy) return true;
    ReportWriteFailure(job, path, failure);
    return false;
}

// Registered after the files are in place, so the shell never offers verbs for a missing KOVA.exe.
bool RegisterShellEntries(Job& job) {
    Registry& registry = job.platform.registry;
    char value[kMaxPath];
    for (size_t i = 0; i < std::size(kShellEntries); ++i) {
        const ShellEntry& entry = kShellEntries[i];
        BuildShellValue(value, job.directory, entry.value);
        const KeptCommand kept = entry.value == ShellValue::Icon
                                     ? KeptCommand::None
                                     : KeepOtherCommand(registry, entry.key, job.directory,
                                                        entry.value == ShellValue::FilteredCommand);
        job.keptCommand[i] = kept == KeptCommand::Kept;
        if (kept == KeptCommand::Failed) {
            ShowInstallError(job.platform.messages,
                             "Error: HKEY_CLASSES_ROOT\\%s holds another program's command, which SETUP cannot keep "
                             "to restore later. KOVA NOT %s!",
                             entry.key, Outcome(job.mode));
            return false;
        }
        RegKey key = 0;
        bool ok = registry.Create(RegRoot::ClassesRoot, entry.key, RegAccess::AllAccess, key);
        if (ok) {
            ++job.shellEntriesWritten;
            ok = registry.SetString(key, nullptr, value);
            registry.Close(key);
        }
        if (!ok) {
            ShowInstallError(
                job.platform.messages,
                "Error: the registry key HKEY_CLASSES_ROOT\\%s could not be written, so the Print commands are "
                "not available. KOVA NOT %s!",
                entry.key, FailedOutcome(job));
            return false;
        }
    }
    return true;
}

// The verbs an older setup wrote start KOVA.exe unquoted; the refresh writes them as an install does
// today. A verb that is missing, or that starts another program, is left as it is.
bool RefreshShellEntries(Job& job) {
    Registry& registry = job.platform.registry;
    for (const ShellEntry& entry : kShellEntries) {
        RegKey key = 0;
        if (!registry.Open(RegRoot::ClassesRoot, entry.key, RegAccess::QueryValue | RegAccess::SetValue, key)) {
            continue;
        }
        char value[kMaxPath] = {};
        uint32_t size = 0;
        const bool kova = entry.value == ShellValue::Icon ||
                          (registry.Query(key, nullptr, RegType::String,
                                          std::span(reinterpret_cast<uint8_t*>(value), sizeof value - 1), size) &&
                           IsKovaCommandText(value, job.directory));
        bool ok = true;
        if (kova) {
            BuildShellValue(value, job.directory, entry.value);
            ok = registry.SetString(key, nullptr, value);
        }
        registry.Close(key);
        if (!ok) {
            ShowInstallError(job.platform.messages,
                             "Error: the registry key HKEY_CLASSES_ROOT\\%s could not be written. KOVA NOT fully "
                             "upgraded! The upgrade will be tried again the next time SETUP starts.",
                             entry.key);
            return false;
        }
    }
    return true;
}

// The entry of Windows' list of installed programs, written last: it names what is installed.
bool RegisterUninstallEntry(Job& job) {
    uint64_t installedBytes = job.own.Size();
    for (ArchiveEntry entry; NextArchiveEntry(job.archive, entry);) installedBytes += entry.size;
    if (WriteUninstallEntry(job.platform, job.directory, installedBytes)) return true;
    ShowInstallError(job.platform.messages,
                     "Error: the registry key HKEY_LOCAL_MACHINE\\%s could not be written, so KOVA is missing from "
                     "Windows' list of installed programs. KOVA NOT %s!",
                     kUninstallEntryKey, FailedOutcome(job));
    return false;
}

// Whether the uninstall releases the system file `path`: one the record lists. Without a record
// (an installation from before it that no refresh reached), only the setup the installation was
// made from, its kept copy, knows which files that installation counted: those of its own archive.
bool Releases(Job& job, const char* path) {
    if (job.released.record != CountedRecord::Missing) return job.released.Lists(path);
    char keptCopy[kMaxPath];
    return BuildTargetPath(keptCopy, job.directory, kSetupCopyName) && job.platform.files.IsOwnExecutable(keptCopy);
}

// A record that cannot be read releases nothing: the files it may have named stay, with their counts.
void ReportUnreadableRecord(Job& job) {
    ShowMessage(job.platform.messages, kInstallErrorCaption, MessageStyle::Ok | MessageStyle::IconWarning,
                "KOVA's record of its shared files (HKEY_LOCAL_MACHINE\\%s, \"%s\") cannot be read: its files in "
                "%s are left in place, with their counts.",
                kKovaKey, kCountedFilesValue, job.systemDirectory);
}

// Deletes every payload file; one that is gone already is passed over. A shared system file goes
// only with its last user. Every file that stays against that is named in one message.
bool RemovePayload(Job& job) {
    FileSystem& files = job.platform.files;
    char path[kMaxPath];
    char stayed[kMaxArchiveEntries * (kMaxPath + 1) + 1] = {};
    size_t stayedLength = 0;
    if (job.haveSystemDirectory) {
        ReadCountedSharedFiles(job.platform.registry, job.released);
        if (job.released.record == CountedRecord::Unreadable) ReportUnreadableRecord(job);
    }
    for (ArchiveEntry entry; NextArchiveEntry(job.archive, entry);) {
        TargetPath(job, entry, path);
        const bool shared = entry.destination != 0;
        if (shared && !Releases(job, path)) continue;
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

// Opens the own file, finds the archive and checks the directory and every path; false, the reason
// shown, when any of that fails. A body that fails its digest is treated as a damaged archive;
// removing reads only the names.
bool Prepare(Job& job) {
    Platform& platform = job.platform;
    const bool opened = job.own.Open();
    const bool found = opened && FindSetupArchive(platform, job.own, job.archive) == ArchiveStatus::Found &&
                       (job.mode == Mode::Remove || ArchiveDigestsMatch(platform, job.own, job.archive));
    if (!opened || job.own.Failed()) {
        ReportUnreadableOwnFile(job);
        return false;
    }
    if (!found) {
        ShowInstallError(platform.messages, "%s", kNoArchiveText);
        return false;
    }
    return CheckDirectory(job) && CheckPaths(job);
}

// The install's steps, each of which can be run again over what an interrupted run left: the record
// of the install under way goes only after the last of them, before the success message.
bool RunInstall(Job& job) {
    if (!Prepare(job)) return Abandon(job);
    Platform& platform = job.platform;
    job.changedAnything = true;
    MakeDirectoryChain(job);
    if (!HoldDirectory(job) || !WritePayload(job) || !RecordCountedFiles(job) || !WriteSetupCopy(job) ||
        !RegisterShellEntries(job) ||
        !RegisterUninstallEntry(job)) {
        return Abandon(job);
    }
    RecordWork(platform.registry, UnfinishedWork::None);
    ShowStringMessage(platform, IDS_INSTALL_SUCCESS, kInstallerCaption,
                      MessageStyle::Ok | MessageStyle::IconInformation);
    return true;
}

// The refresh of an upgrade: the payload files, the copy and the list entry are written again.
bool RunRefresh(Job& job) {
    // A directory removed by hand is made again, so the refresh does not fail at every start.
    MakeDirectoryChain(job);
    if (!HoldDirectory(job) || !KeepCountedFilesRecord(job) || !WritePayload(job) || !WriteSetupCopy(job) ||
        !RefreshShellEntries(job) || !RegisterUninstallEntry(job)) {
        return false;
    }
    RecordWork(job.platform.registry, UnfinishedWork::None);
    return true;
}

}  // namespace

bool InstallFiles(Platform& platform, const char* directory, InstallMode mode) {
    const bool upgrading = mode == InstallMode::Upgrade;
    const Mode steps = upgrading ? Mode::Upgrade : Mode::Install;
    Job job{platform, directory, steps, upgrading || mode == InstallMode::Complete, OwnSetupFile(platform.files), {}};
    if (job.mode == Mode::Install) return RunInstall(job);
    if (!Prepare(job)) return Abandon(job);
    return RunRefresh(job);
}

namespace {

// The names of the files to delete, from an archive whose bodies need not be read.
bool FindFileNames(Job& job) {
    return job.own.Open() && FindSetupArchive(job.platform, job.own, job.archive) == ArchiveStatus::Found;
}

RemovalOutcome RemoveNamedFiles(Job& job) {
    if (!CheckDirectory(job) || !CheckPaths(job)) return RemovalOutcome::FilesLeft;
    return RemovePayload(job) ? RemovalOutcome::Removed : RemovalOutcome::FilesLeft;
}

}  // namespace

bool InstalledFilesCanBeNamed(Platform& platform, const char* directory) {
    Job job{platform, directory, Mode::Remove, false, OwnSetupFile(platform.files), {}};
    if (FindFileNames(job)) return true;
    char copy[kMaxPath];
    if (!BuildTargetPath(copy, directory, kSetupCopyName)) return false;
    Job fromCopy{platform, directory, Mode::Remove, false, OwnSetupFile(platform.files, copy), {}};
    return FindFileNames(fromCopy);
}

RemovalOutcome RemoveInstalledFiles(Platform& platform, const char* directory) {
    Job job{platform, directory, Mode::Remove, false, OwnSetupFile(platform.files), {}};
    if (FindFileNames(job)) return RemoveNamedFiles(job);
    // A setup without payload takes the names from the copy the install kept in the directory.
    char copy[kMaxPath];
    if (!BuildTargetPath(copy, directory, kSetupCopyName)) return RemovalOutcome::PayloadNotRead;
    Job fromCopy{platform, directory, Mode::Remove, false, OwnSetupFile(platform.files, copy), {}};
    return FindFileNames(fromCopy) ? RemoveNamedFiles(fromCopy) : RemovalOutcome::PayloadNotRead;
}
