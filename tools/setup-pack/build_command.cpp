// setup-pack build: the same bytes as the setup program's build mode, with a digest record.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/setup_writer.h"
#include "archive_marker.h"
#include "background_hashing.h"
#include "commands.h"
#include "file_checks.h"
#include "platform/files_posix.h"
#include "platform/hashing_posix.h"
#include "setup_file.h"
#include "windows_1252.h"

namespace {

// The part after the last slash, or the whole path when it has none: "out/setup.exe" gives
// "setup.exe", and a path ending in a slash gives an empty string.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "out/setup.exe" gives "out", "/setup.exe" gives "/" rather than an empty folder, and a bare name
// gives ".", so the temporary file lands in the output's own folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// An existing output is replaced only when it is a regular file: never a device node, a FIFO or a
// link (a rename would replace the node itself), and never one of the inputs.
std::optional<std::string> OutputProblem(const std::string& output, const std::vector<struct stat>& inputs,
                                         const std::vector<std::string>& inputPaths) {
    struct stat status {};
    // Any lstat failure, a missing output included, leaves the output to be created.
    if (::lstat(output.c_str(), &status) != 0) return std::nullopt;
    if (!S_ISREG(status.st_mode)) return NotRegularFile(output, status.st_mode);
    // inputs and inputPaths run in step, index 0 the image and then the files in order; matching
    // device and inode catches a hard link or another spelling of the same path.
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].st_dev == status.st_dev && inputs[i].st_ino == status.st_ino) {
            return output + " is the same file as the input " + inputPaths[i] + ": choose another output";
        }
    }
    return std::nullopt;
}

// One file to carry: the path as given, the entry name Build derives from its base name, and
// destination 1 for a --system file, 0 for the installation directory.
struct PlannedEntry {
    std::string path;
    std::string name;  // in Windows-1252
    uint8_t destination = 0;
};

// error is the errno Build took right after the write; 0 means the writer set none, and the texts
// for unreadable input and failed output then fall back to a plain cause.
std::string WriteFailureMessage(const SetupWriteResult& result, int error, const std::vector<PlannedEntry>& entries,
                                const std::string& output) {
    const auto nameOf = [&](const char* path) {
        for (const PlannedEntry& entry : entries) {
            // Pointers are compared, not text: this matches only when result.path is one of the
            // c_str() pointers the payload handed over, which also tells apart two entries given
            // the same path.
            if (entry.path.c_str() == path) return Quoted(entry.name);
        }
        return std::string("\"\"");
    };
    switch (result.status) {
        case SetupWriteStatus::Written: break;
        case SetupWriteStatus::BadMarker: return "the archive marker does not fit its field";
        case SetupWriteStatus::TooManyFiles:
            return std::to_string(result.size) + " files given: a setup carries at most " +
                   std::to_string(kMaxArchiveEntries) + " files";
        case SetupWriteStatus::BadName:
            if (result.fault == ArchiveFault::SameName) {
                return "cannot carry " + std::string(result.path) + ": its name " + nameOf(result.path) +
                       " differs only in letter case from that of " + result.earlierPath +
                       ", and both go to the same folder";
            }
            return "cannot carry " + std::string(result.path) + " as " + nameOf(result.path) + ": " +
                   ArchiveFaultText(result.fault);
        case SetupWriteStatus::InputUnreadable:
            return "cannot read " + std::string(result.path) + ": " +
                   (error != 0 ? Cause(error) : "it changed while being read");
        case SetupWriteStatus::InputTooLarge:
            return "cannot carry " + std::string(result.path) + ": the setup would be " + std::to_string(result.size) +
                   " bytes, more than the " + std::to_string(kMaxSetupSize) +
                   " bytes (4 GiB less one byte) of the largest program file Windows starts";
        case SetupWriteStatus::OutputFailed:
            return "cannot write " + output + ": " + (error != 0 ? Cause(error) : "the write did not complete");
        case SetupWriteStatus::HashFailed:
            return "cannot write " + output + ": the SHA-256 of " + std::string(result.path) + " could not be computed";
    }
    // Reached for Written, which has no failure text, and for a status outside the listed ones.
    return "cannot write " + output;
}

// The temporary file a build writes, beside the output, made by mkstemp (so never one that was
// there before) and removed unless Commit renames it into place. A build ended by SIGINT, SIGTERM
// or SIGHUP removes it too; one that is killed outright leaves a ".NAME.XXXXXX" no run reads.
class TemporaryOutput {
public:
    // "out/setup.exe" gives the pattern "out/.setup.exe.XXXXXX"; mkstemp fills in the Xs in path_
    // itself, so path_ then names the file made, and descriptor stays -1 with errno set when it
    // fails.
    explicit TemporaryOutput(const std::string& output)
        : output_(output), path_(FolderOf(output) + "/." + BaseName(output) + ".XXXXXX") {
        descriptor = ::mkstemp(path_.data());
        if (descriptor >= 0) RemoveOnSignal(path_.c_str());
    }
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;
    // After Commit the descriptor is -1 and this does nothing; otherwise the file is closed and
    // removed and the signal handlers are put back.
    ~TemporaryOutput() {
        if (descriptor < 0) return;
        ::close(descriptor);
        if (!committed_) ::unlink(path_.c_str());
        RemoveOnSignal(nullptr);
    }

    // Makes the file executable through its descriptor, closes it and renames it over the output.
    bool Commit() {
        // A failing fchmod returns with the descriptor still open, so the destructor closes and
        // removes the file.
        if (::fchmod(descriptor, UmaskedMode(0777)) != 0) return false;
        const int closed = ::close(descriptor);
        descriptor = -1;
        // rename is tried only when close succeeded, so a close error leaves the old output in
        // place.
        committed_ = closed == 0 && ::rename(path_.c_str(), output_.c_str()) == 0;
        // Saved because unlink and std::signal may change errno, which Build reports through Cause
        // when this returns false.
        const int error = errno;
        if (!committed_) ::unlink(path_.c_str());
        RemoveOnSignal(nullptr);
        errno = error;
        return committed_;
    }

    int descriptor = -1;

private:
    static void RemoveOnSignal(const char* path) {
        pendingPath = path;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, path != nullptr ? Remove : SIG_DFL);
    }
    // Runs as the signal handler: removes the pending file, restores the default action and raises
    // the signal again, so the process still ends as that signal directs.
    static void Remove(int signal) {
        if (const char* path = pendingPath) ::unlink(path);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    // Static so the handler can reach it, and single, so only the most recently registered
    // TemporaryOutput is removed on a signal.
    static inline const char* volatile pendingPath = nullptr;

    std::string output_;
    std::string path_;
    bool committed_ = false;
};

// Refuses an image that carries an archive already: the setup would find the old one first.
std::optional<std::string> ImageProblem(const std::string& image) {
    SetupFile file;
    if (!file.Open(image.c_str())) return "cannot read " + image + ": " + Cause(errno);
    uint64_t at = 0;
    if (FindArchiveMarker(file, kArchiveMarkerText, at)) {
        return image + " already carries a setup archive (its marker is at offset " + std::to_string(at) +
               "): build from the setup image without archive";
    }
    const uint64_t imageEnd = ProgramImageEnd(file);
    // Changed and Failed are consulted only after both scans, so a result from either is not used
    // when the file changed or could not be read.
    if (file.Changed()) return ChangedMessage(image);
    if (file.Failed()) return "cannot read " + image + ": " + Cause(errno);
    if (imageEnd == 0) return image + " is not a setup image: it holds no program image (no PE header at its start)";
    // A last section ending past the file's size means the image is cut short: an end at 5000 in a
    // file of 4096 bytes is refused.
    if (imageEnd > file.Size()) {
        return image + " is cut short: its last section ends at offset " + std::to_string(imageEnd) + ", after its " +
               std::to_string(file.Size()) + " bytes";
    }
    return std::nullopt;
}

}  // namespace

// Checks all it can before writing: the options, each input and its Windows-1252 name, a name
// clash with the system folder, the output and the image; only then does it write a temporary file
// and rename it over the output.
int Build(const Arguments& parsed) {
    const std::string* image = parsed.Option("--image");
    const std::string* output = parsed.Option("--out");
    if (image == nullptr || output == nullptr) return UsageError("build needs --image and --out");

    std::vector<PlannedEntry> entries;
    for (size_t i = 0; i < parsed.rest.size(); ++i) {
        const bool system = parsed.rest[i] == "--system";
        // --system takes the next word as its file; Parse pushes the two together and refuses a
        // trailing --system, so ++i stays in range.
        const std::string& path = system ? parsed.rest[++i] : parsed.rest[i];
        entries.push_back({path, "", static_cast<uint8_t>(system ? 1 : 0)});
    }
    if (entries.empty()) return UsageError("build needs at least one FILE: a setup carries 1 to 16 files");

    struct stat imageStatus{};
    if (const auto problem = InputProblem(*image, imageStatus)) return Failure(*problem);
    // The image first and then each file in order, the same order inputPaths gets below, since
    // OutputProblem pairs the two by index.
    std::vector<struct stat> inputs{imageStatus};
    for (PlannedEntry& entry : entries) {
        struct stat status{};
        if (const auto problem = InputProblem(entry.path, status)) return Failure(*problem);
        inputs.push_back(status);
        // A base name with a character that has no Windows-1252 form stops the build.
        const std::optional<std::string> name = Utf8ToWindows1252(BaseName(entry.path));
        if (!name) {
            return Failure("cannot carry " + entry.path +
                           ": its name cannot be written in Windows-1252, the code page the setup reads names in");
        }
        entry.name = *name;
    }
    const auto goesToSystem = [](const PlannedEntry& entry) { return entry.destination != 0; };
    // An installation-directory entry whose name IsSystemFolderName accepts is refused only when
    // some entry goes to the system directory, since extract writes those into a folder of that
    // name beside it.
    const auto clash = std::find_if(entries.begin(), entries.end(), [&](const PlannedEntry& entry) {
        return !goesToSystem(entry) && IsSystemFolderName(entry.name);
    });
    if (clash != entries.end() && std::any_of(entries.begin(), entries.end(), goesToSystem)) {
        return Failure("cannot carry " + clash->path + " for the installation directory beside system-directory "
                       "files: its name is that of the folder extract writes them into");
    }
    std::vector<std::string> inputPaths{*image};
    for (const PlannedEntry& entry : entries) inputPaths.push_back(entry.path);
    if (const auto problem = OutputProblem(*output, inputs, inputPaths)) return Failure(*problem);
    if (const auto problem = ImageProblem(*image)) return Failure(*problem);

    // Written beside the output and renamed into place: a failure leaves any old output as it was.
    // Every write and the mode go through the descriptor mkstemp made, so a link swapped in for its
    // name in a folder others can write leads nowhere.
    TemporaryOutput temporary(*output);
    if (temporary.descriptor < 0) return Failure("cannot write " + *output + ": " + Cause(errno));

    std::vector<PayloadInput> payload;
    // The payload holds c_str() pointers into entries, so entries must stay unchanged until the
    // write and its failure message are done.
    for (const PlannedEntry& entry : entries) payload.push_back({entry.path.c_str(), entry.name.c_str(), entry.destination});
    PosixFileSystem files;
    // Cleared so that an errno of 0 after the write shows the writer failed without setting one,
    // which WriteFailureMessage turns into its fallback text.
    errno = 0;
    SetupWriteResult result;
    int error = 0;  // taken before the hasher's thread ends, which may change errno
    // --no-digest passes no hasher; otherwise OpenSslHashing is wrapped in BackgroundHashing, both
    // ending with this block.
    if (parsed.Flag("--no-digest")) {
        result = WriteSetupExecutableInto(files, kArchiveMarkerText, image->c_str(), payload, temporary.descriptor,
                                          output->c_str(), nullptr);
        error = errno;
    } else {
        OpenSslHashing sha256;
        BackgroundHashing hashing(sha256);
        result = WriteSetupExecutableInto(files, kArchiveMarkerText, image->c_str(), payload, temporary.descriptor,
                                          output->c_str(), &hashing);
        error = errno;
    }
    // On failure the temporary's destructor removes the partial file, and any old output stays as
    // it was.
    if (result.status != SetupWriteStatus::Written)
        return Failure(WriteFailureMessage(result, error, entries, *output));
    // Commit leaves errno as its fchmod, close or rename set it, for this message.
    if (!temporary.Commit()) return Failure("cannot write " + *output + ": " + Cause(errno));
    return kExitOk;
}

