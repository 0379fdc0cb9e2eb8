#include "operations/uninstall.h"

#include <cstring>

#include "base/letter_case.h"
#include "base/text_format.h"
#include "configuration/configuration.h"
#include "configuration/registry_keys.h"
#include "configuration/unfinished_work.h"
#include "operations/install.h"
#include "operations/installed_paths.h"
#include "operations/kept_verbs.h"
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

// The default value of a key under the machine's classes, as text; false when it has none.
bool ReadDefaultText(Registry& registry, const char* path, char (&text)[kMaxPath]) {
    RegKey key = 0;
    if (!registry.Open(RegRoot::ClassesRoot, path, RegAccess::QueryValue, key)) return false;
    text[kMaxPath - 1] = '\0';
    uint32_t size = 0;
    const bool read =
        registry.Query(key, nullptr, RegType::String, std::span(reinterpret_cast<uint8_t*>(text), kMaxPath - 1), size);
    registry.Close(key);
    if (read) text[size < kMaxPath ? size : kMaxPath - 1] = '\0';
    return read;
}

// True when the command of `verb` starts KOVA.exe of `directory`, as today's verbs or those of an
// older setup, which did not quote the program's path, write it.
bool IsKovaCommand(Registry& registry, const ShellVerb& verb, const char* directory) {
    char command[kMaxPath];
    return ReadDefaultText(registry, verb.commandKey, command) && IsKovaCommandText(command, directory);
}

// KOVA's own icon key goes with its verbs unless it names another KOVA.exe than that of `directory`,
// and its parent when nothing else is left in it.
bool DeleteIconKey(Platform& platform, const char* directory) {
    char icon[kMaxPath];
    char expected[kMaxPath];
    if (ReadDefaultText(platform.registry, kIconKey, icon) &&
        (!BuildIconString(expected, directory) || std::strncmp(icon, expected, kMaxPath) != 0)) {
        return true;
    }
    // Gone already (an uninstall stopped after it), its parent may be left empty.
    if (!DeleteKey(platform, RegRoot::ClassesRoot, kIconKey)) return false;
    RegKey key = 0;
    if (!platform.registry.Open(RegRoot::ClassesRoot, kIconParentKey, RegAccess::QueryValue, key)) return true;
    const bool empty = platform.registry.IsEmpty(key);
    platform.registry.Close(key);
    return !empty || DeleteKey(platform, RegRoot::ClassesRoot, kIconParentKey);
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

// KOVA's verbs, then the entry in the list of installed programs. A verb whose command another
// program had before the install gets that command back instead. The configuration goes after the
// files: it names their directory, which a start after an interruption needs to finish the uninstall.
bool DeleteShellKeysAndListEntry(Platform& platform, const char* directory) {
    bool deleted = true;
    for (const ShellVerb& verb : kShellVerbsToRemove) {
        if (!deleted) break;
        const bool kovas = IsKovaCommand(platform.registry, verb, directory);
        if (!kovas && !IsEmptyVerb(platform.registry, verb)) continue;
        const RestoredCommand restored =
            kovas ? RestoreOtherCommand(platform.registry, verb.commandKey) : RestoredCommand::NoneKept;
        deleted = restored == RestoredCommand::Restored ||
                  (restored == RestoredCommand::NoneKept && DeleteKey(platform, RegRoot::ClassesRoot, verb.commandKey) &&
                   DeleteKey(platform, RegRoot::ClassesRoot, verb.verbKey));
    }
    return deleted && DeleteIconKey(platform, directory) && DeleteKey(platform, RegRoot::LocalMachine, kUninstallEntryKey);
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

namespace {

// Neither this setup nor the copy in the directory names the files: the settings and the record of
// the uninstall under way stay, so that a setup that carries the files finishes the removal.
void ReportFilesNotNamed(Platform& platform, const char* directory) {
    ShowMessage(platform.messages, kUninstallErrorCaption, kWarningBox,
                "KOVA's Print commands and its entry in the list of installed programs were removed, but its files "
                "in \"%s\" were left in place: this SETUP carries no KOVA files, and no copy of SETUP there names "
                "them. KOVA's settings are kept, so that a SETUP that carries KOVA's files finishes the removal when "
                "it starts.",
                directory);
}

// KOVA's key stays: its settings go, so that no later start offers an Update over files that are gone.
void ReportKeyLeft(Platform& platform, RemovalOutcome removal) {
    RegKey key = 0;
    bool cleared = platform.registry.Open(RegRoot::LocalMachine, kKovaKey, RegAccess::SetValue, key);
    if (cleared) {
        cleared = platform.registry.DeleteValue(key, "Config");
        platform.registry.DeleteValue(key, kUnfinishedValue);
        platform.registry.Close(key);
    }
    ShowMessage(platform.messages, kUninstallErrorCaption, kErrorBox,
                "KOVA's Print commands and its entry in the list of installed programs were removed%s, but the "
                "registry key HKEY_LOCAL_MACHINE\\Software\\KOVA could not be deleted and is left%s. Make sure you "
                "have sufficient privilege to modify the registry, then delete the key by hand.",
                removal == RemovalOutcome::Removed ? ", and so were its files" : "",
                cleared ? "" : " with KOVA's settings");
}

void ReportSettingsNotRead(Platform& platform) {
    ShowMessage(platform.messages, kUninstallSuccessCaption, MessageStyle::Ok | MessageStyle::IconWarning,
                "KOVA has been uninstalled from the registry, but its settings could not be read, so SETUP does not "
                "know its installation directory: no files were deleted, and Print commands that start KOVA.exe "
                "there were left. Please delete KOVA's folder and those commands by hand.");
}

}  // namespace

bool RemoveInstallation(Platform& platform, ProgramLauncher& launcher, QuitRequest& quit, ShellFolders& shellFolders,
                        const SetupDialog& record) {
    const std::string_view stored = RecordText(record.installationDirectory);
    char directory[kMaxPath] = {};
    std::memcpy(directory, stored.data(), stored.size());
    // Settings this setup cannot read may still name the directory where a later layout keeps it.
    SetupDialog readable;
    const bool unreadable = directory[0] == '\0' && LoadConfiguration(platform, readable) == StoredSettings::NotLoaded &&
                            !ReadDirectoryOfLargerRecord(platform, directory);
    if (!RecordWork(platform.registry, UnfinishedWork::Uninstall) || !DeleteShellKeysAndListEntry(platform, directory)) {
        return ReportRegistryFailure(platform);
    }
    const bool named = directory[0] != '\0';
    const RemovalOutcome removal = named ? RemoveInstalledFiles(platform, directory) : RemovalOutcome::Removed;
    if (removal == RemovalOutcome::PayloadNotRead) {
        ReportFilesNotNamed(platform, directory);
        quit.Post(0);
        return true;
    }
    // The configuration, with the record of the uninstall under way, is the last thing to go; a
    // version-1.0 key that an upgrade could not move goes before it.
    platform.registry.DeleteKey(RegRoot::LocalMachine, kRelease10KeyInUninstall);
    if (!DeleteKey(platform, RegRoot::LocalMachine, kKovaKey)) {
        ReportKeyLeft(platform, removal);
        quit.Post(0);
        return true;
    }
    if (unreadable) {
        ReportSettingsNotRead(platform);
    } else if (!named) {
        // Settings that name no directory leave no files that this setup knows of.
        ShowStringMessage(platform, IDS_UNINSTALLED_WITHOUT_DIRECTORY, kUninstallSuccessCaption,
                          MessageStyle::Ok | MessageStyle::IconInformation);
    } else if (removal != RemovalOutcome::FilesLeft) {
        // Files that could not be deleted have been named; the closing box would contradict that.
        ReportWhatIsLeft(platform, launcher, shellFolders, directory);
    }
    quit.Post(0);
    return true;
}
