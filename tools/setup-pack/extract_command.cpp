// setup-pack extract: every body of a checked archive written into a folder, never through a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_digest.h"
#include "commands.h"
#include "digest_report.h"
#include "file_checks.h"
#include "loaded_setup.h"
#include "platform/hashing_posix.h"
#include "windows_1252.h"

namespace {

// Creates the folder and its missing parents.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0) return false;
    if (!S_ISDIR(status.st_mode)) errno = ENOTDIR;
    return S_ISDIR(status.st_mode);
}

// A folder descriptor for DIR or DIR/system; the latter is made if missing and never followed as a link.
int OpenTargetFolder(int top, const char* sub, const std::string& shown, std::string& problem) {
    if (sub == nullptr) return ::dup(top);
    if (::mkdirat(top, sub, 0777) != 0 && errno != EEXIST) {
        problem = "cannot create " + shown + ": " + Cause(errno);
        return -1;
    }
    const int folder = ::openat(top, sub, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) problem = shown + " is not a folder (a link is never followed): " + Cause(errno);
    return folder;
}

struct Target {
    int folder = -1;
    std::string name;   // in UTF-8
    std::string shown;  // DIR/name or DIR/system/name
};

// Nothing is written before every target has been checked: a link is never followed, and an
// existing file is replaced only with --force.
std::optional<std::string> TargetProblem(const Target& target, bool force) {
    struct stat status{};
    if (::fstatat(target.folder, target.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? std::nullopt : std::optional("cannot check " + target.shown + ": " + Cause(errno));
    }
    if (S_ISLNK(status.st_mode)) return target.shown + " is a symbolic link: extract never follows links";
    if (!S_ISREG(status.st_mode)) return target.shown + " exists and is not a file";
    if (!force) return target.shown + " exists: give --force to replace it";
    return std::nullopt;
}

bool WriteAll(int file, std::span<const uint8_t> bytes) {
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t wrote = ::write(file, bytes.data() + written, bytes.size() - written);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = ENOSPC;
            return false;
        }
        written += static_cast<size_t>(wrote);
    }
    return true;
}

// The name a body is written under until its digest has checked: in the target's folder, so that
// the rename is one step, and one no entry has (entry names hold no "/", but may start with a dot).
std::string TemporaryName(size_t index) {
    return ".setup-pack-" + std::to_string(::getpid()) + "-" + std::to_string(index) + ".part";
}

// Gives the written temporary file the target's name: over an existing file only with --force,
// else only where nothing of that name has appeared since the check (a file system that cannot
// rename so gets a second name and loses the first).
std::optional<std::string> PutInPlace(const Target& target, const std::string& temporary, bool force) {
    const int folder = target.folder;
    const char* from = temporary.c_str();
    const char* to = target.name.c_str();
    bool placed = ::renameat2(folder, from, folder, to, force ? 0 : RENAME_NOREPLACE) == 0;
    if (!placed && errno == EINVAL && ::linkat(folder, from, folder, to, 0) == 0) {
        placed = true;
        ::unlinkat(folder, from, 0);
    }
    if (placed) return std::nullopt;
    const int error = errno;
    ::unlinkat(folder, from, 0);
    if (error == EEXIST) return target.shown + " exists: give --force to replace it";
    return "cannot write " + target.shown + ": " + Cause(error);
}

// Writes one body under a temporary name as it reads it, hashing it against `digest` when the
// archive has a record, and renames it into place only when it is whole and matches: an extract
// killed part-way leaves no partial file under an entry's name. A body that no longer matches (the
// setup changed after it was checked) fails the write, with an empty text, as does a setup that can
// no longer be read; the temporary file goes again. `created` says whether this made the file,
// which is then the caller's to remove after a later failure.
std::optional<std::string> WriteTarget(const Target& target, size_t index, bool force, SetupBytes& file,
                                       const ArchiveEntry& entry, const uint8_t* digest, bool& created) {
    created = false;
    const std::string temporary = TemporaryName(index);
    const int out = ::openat(target.folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             UmaskedMode(0666));
    if (out < 0) return "cannot create " + target.shown + ": " + Cause(errno);
    const auto fail = [&](std::string message) {
        ::unlinkat(target.folder, temporary.c_str(), 0);
        return std::optional<std::string>(std::move(message));
    };
    OpenSslHashing hashing;
    bool intact = digest == nullptr || hashing.Begin();
    for (uint64_t done = 0; intact && done < entry.size;) {
        const std::span<const uint8_t> piece = file.Read(entry.bodyOffset + done, entry.size - done);
        intact = !piece.empty() && (digest == nullptr || hashing.Add(piece));
        if (intact && !WriteAll(out, piece)) {
            const int error = errno;
            ::close(out);
            return fail("cannot write " + target.shown + ": " + Cause(error));
        }
        done += piece.size();
    }
    Sha256Digest hash{};
    if (intact && digest != nullptr)
        intact = hashing.Finish(hash) && std::memcmp(hash.data(), digest, hash.size()) == 0;
    if (::close(out) != 0) return fail("cannot write " + target.shown + ": " + Cause(errno));
    if (!intact) return fail(std::string());
    const std::optional<std::string> problem = PutInPlace(target, temporary, force);
    created = !problem;
    return problem;
}

// Whether the archive may be written out: checked against its digest record, or taken unchecked
// (no record, or one of a version this tool does not know) only when the user says so.
std::optional<std::string> ExtractProblem(const std::string& path, LoadedSetup& setup, bool unchecked,
                                          DigestCheckResult& check) {
    OpenSslHashing hashing;
    check = CheckArchiveDigests(hashing, setup.file, setup.archive);
    std::string line;
    const bool sound = DigestCheckLine(check, setup.archive.count, line);
    if (setup.file.Changed()) return ChangedMessage(path);
    switch (check.status) {
        case DigestCheck::Verified:
            return std::nullopt;
        case DigestCheck::NoRecord:
        case DigestCheck::UnknownVersion:
            if (unchecked) return std::nullopt;
            return path + ": " +
                   (sound ? std::string("the archive has no digest record, so its bodies cannot be checked") : line) +
                   ": give --unchecked to extract it anyway";
        default:
            return path + ": " + line + ": nothing extracted";
    }
}

}  // namespace

int Extract(const std::string& path, const std::string& directory, bool force, bool unchecked) {
    LoadedSetup setup;
    if (const int status = LoadSetup(path, setup); status != kExitOk) return status;
    if (const auto problem = ExtractLayoutProblem(path, setup.archive)) return Failure(*problem);
    DigestCheckResult check;
    if (const auto problem = ExtractProblem(path, setup, unchecked, check)) return Failure(*problem);
    if (!MakeFolders(directory)) return Failure("cannot create the folder " + directory + ": " + Cause(errno));
    const int top = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) return Failure("cannot open the folder " + directory + ": " + Cause(errno));

    std::string problem;
    int folders[2] = {-1, -1};  // installation directory, system directory
    std::vector<Target> targets;
    std::vector<ArchiveEntry> entries;
    for (ArchiveEntry entry; problem.empty() && NextArchiveEntry(setup.archive, entry);) {
        const int which = entry.destination != 0 ? 1 : 0;
        const std::string folderShown = directory + (which ? "/system" : "");
        if (folders[which] < 0) folders[which] = OpenTargetFolder(top, which ? "system" : nullptr, folderShown, problem);
        if (folders[which] < 0) break;
        // As list shows it: an undefined byte of the code page would otherwise become a C1 control.
        const std::string name = PrintableName(entry.name);
        targets.push_back({folders[which], name, folderShown + "/" + PrintableName(entry.name)});
        entries.push_back(entry);
        if (const auto stop = TargetProblem(targets.back(), force)) problem = *stop;
    }
    std::vector<size_t> created;  // removed again when the extract fails after all
    for (size_t i = 0; problem.empty() && i < targets.size(); ++i) {
        const uint8_t* digest =
            check.status == DigestCheck::Verified ? check.record.digests + size_t{kSha256Size} * i : nullptr;
        bool made = false;
        if (const auto stop = WriteTarget(targets[i], i, force, setup.file, entries[i], digest, made)) {
            problem = stop->empty() ? ChangedMessage(path) : *stop;
        }
        if (made) created.push_back(i);
    }
    if (problem.empty() && setup.file.Changed()) problem = ChangedMessage(path);
    for (size_t i = 0; !problem.empty() && i < created.size(); ++i) {
        ::unlinkat(targets[created[i]].folder, targets[created[i]].name.c_str(), 0);
    }
    for (const int folder : folders) {
        if (folder >= 0) ::close(folder);
    }
    ::close(top);
    return problem.empty() ? kExitOk : Failure(problem);
}
