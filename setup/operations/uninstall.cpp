#include "operations/uninstall.h"

#include <cstring>

#include "base/text_format.h"
#include "configuration/registry_keys.h"
#include "configuration/unfinished_work.h"
#include "operations/install.h"
#include "operations/installed_paths.h"
#include "operations/uninstall_entry.h"
#include "resources/resource_ids.h"
#include "text/message_box.h"

namespace {

constexpr char kExplorerFormat[] = "\"%s\\explorer.exe\" \"%s%s\"";

bool DeleteKey(Platform& platform, RegRoot root, const char* path) {
    return platform.registry.DeleteKey(root, path) != RegDeleteResult::Failed;
}

// A registry change that failed: said in the box, and the uninstall stops there. Its record goes,
// so that no start repeats it by itself; pressing Uninstall again goes on from where it stopped.
bool ReportRegistryFailure(Platform& platform) {
    RecordWork(platform.registry, UnfinishedWork::None);
    ShowStringMessage(platform, IDS_UNINSTALL_FAILED, kUninstallErrorCaption, MessageStyle::Ok);
    return false;
}

// True when the command of `verb` is the one KOVA registers for `directory`, byte for byte.
bool IsKovaCommand(Registry& registry, const ShellVerb& verb, const char* directory) {
    char expected[kMaxPath];
    if (!BuildCommandString(expected, directory, verb.command == ShellValue::FilteredCommand)) return false;
    RegKey key = 0;
    if (!registry.Open(RegRoot::ClassesRoot, verb.commandKey, RegAccess::QueryValue, key)) return false;
    uint8_t command[kMaxPath];
    uint32_t size = 0;
    const bool read = registry.Query(key, nullptr, RegType::String, command, size);
    registry.Close(key);
    return read && size == std::strlen(expected) + 1 && std::memcmp(command, expected, size) == 0;
}

// True when the verb key holds nothing: KOVA writes no value of its own there, and an uninstall
// that ended between deleting the command and the verb leaves it so.
bool IsEmptyVerb(Registry& registry, const ShellVerb& verb) {
    RegKey key = 0;
    if (!registry.Open(RegRoot::ClassesRoot, verb.verbKey, RegAccess::QueryValue, key)) return false;
    const bool empty = registry.IsEmpty(key);
    registry.Close(key);
    return empty;
}

// KOVA's verbs, then the entry in the list of installed programs. The configuration goes after the
// files: it names their directory, which a start after an interruption needs to finish the uninstall.
bool DeleteShellKeysAndListEntry(Platform& platform, const char* directory) {
    bool deleted = true;
    for (const ShellVerb& verb : kShellVerbsToRemove) {
        if (!deleted ||
            !(IsKovaCommand(platform.registry, verb, directory) || IsEmptyVerb(platform.registry, verb))) {
            continue;
        }
        deleted = DeleteKey(platform, RegRoot::ClassesRoot, verb.commandKey) &&
                  DeleteKey(platform, RegRoot::ClassesRoot, verb.verbKey);
    }
    return deleted && DeleteKey(platform, RegRoot::LocalMachine, kUninstallEntryKey);
}

bool UserWantsExplorer(Platform& platform, const char* directory) {
    return ShowStringMessage(platform, IDS_UNINSTALLED, kUninstallSuccessCaption, MessageStyle::YesNo, directory) ==
           kAnswerYes;
}

// Explorer by its full path: a bare name would be looked for in the program's own folder and the
// current directory first, where anything saved beside the setup would run in its place. The
// directory is quoted so that one with blanks opens as one folder; one that ends in a backslash
// (a drive root) gets a "." after it, as a backslash before the closing quote would escape it.
void OpenInExplorer(Platform& platform, ProgramLauncher& launcher, const char* directory) {
    char windows[kMaxPath];
    if (!platform.files.WindowsDirectory(windows)) return;
    const size_t length = std::strlen(directory);
    const char* tail = length > 0 && directory[length - 1] == '\\' ? "." : "";
    char command[2 * kMaxPath + sizeof kExplorerFormat] = {};
    FormatText(command, sizeof command, kExplorerFormat, windows, directory, tail);
    launcher.Start(command);
}

bool SameTextIgnoringCase(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The folder's length without a closing backslash, except the one of a drive root.
size_t FolderLength(const char* folder) {
    size_t length = std::strlen(folder);
    while (length > 3 && folder[length - 1] == '\\') --length;
    return length;
}

class ShellFolderMatch final : public NameSink {
public:
    explicit ShellFolderMatch(const char* directory) : directory_(directory), length_(FolderLength(directory)) {}
    void Add(const char* folder) override {
        matched_ = matched_ || (FolderLength(folder) == length_ && SameTextIgnoringCase(folder, directory_, length_));
    }
    bool Matched() const { return matched_; }

private:
    const char* directory_;
    size_t length_;
    bool matched_ = false;
};

// A folder of the shell's own holds other programs' files: the user is told which file is left to
// delete, and not offered the folder itself.
void ReportFilesLeftInShellFolder(Platform& platform, const char* directory) {
    const char* separator = directory[std::strlen(directory) - 1] == '\\' ? "" : "\\";
    ShowStringMessage(platform, IDS_UNINSTALLED_FROM_SHELL_FOLDER, kUninstallSuccessCaption,
                      MessageStyle::Ok | MessageStyle::IconInformation, directory, separator);
}

void ReportWhatIsLeft(Platform& platform, ProgramLauncher& launcher, ShellFolders& shellFolders,
                      const char* directory) {
    if (IsShellFolder(directory, shellFolders)) {
        ReportFilesLeftInShellFolder(platform, directory);
    } else if (UserWantsExplorer(platform, directory)) {
        OpenInExplorer(platform, launcher, directory);
    }
}

}  // namespace

bool IsShellFolder(const char* directory, ShellFolders& shellFolders) {
    if (FolderLength(directory) <= 3 && directory[0] != '\0' && directory[1] == ':') return true;
    ShellFolderMatch match(directory);
    shellFolders.Enumerate(match);
    return match.Matched();
}

bool RemoveInstallation(Platform& platform, ProgramLauncher& launcher, QuitRequest& quit, ShellFolders& shellFolders,
                        const SetupDialog& record) {
    const std::string_view stored = RecordText(record.installationDirectory);
    char directory[kMaxPath] = {};
    std::memcpy(directory, stored.data(), stored.size());
    if (!RecordWork(platform.registry, UnfinishedWork::Uninstall) || !DeleteShellKeysAndListEntry(platform, directory)) {
        return ReportRegistryFailure(platform);
    }
    const bool named = directory[0] != '\0';
    const RemovalOutcome removal = named ? RemoveInstalledFiles(platform, directory) : RemovalOutcome::Removed;
    // The configuration, with the record of the uninstall under way, is the last thing to go.
    if (!DeleteKey(platform, RegRoot::LocalMachine, kKovaKey)) return ReportRegistryFailure(platform);
    if (!named) {
        // Settings that name no directory (reset by an upgrade) leave no files that this setup knows of.
        ShowStringMessage(platform, IDS_UNINSTALLED_WITHOUT_DIRECTORY, kUninstallSuccessCaption,
                          MessageStyle::Ok | MessageStyle::IconInformation);
    } else if (removal != RemovalOutcome::FilesLeft) {
        // Files that could not be deleted have been named; the closing box would contradict that.
        // After a payload that could not be read, it lets the user delete the files by hand.
        ReportWhatIsLeft(platform, launcher, shellFolders, directory);
    }
    quit.Post(0);
    return true;
}
