/*
 * Validates the installation directory typed into the setup dialog and fills that field.
 * CheckInstallationDirectory trims blanks and trailing backslashes, then checks in turn for
 * emptiness, length, forbidden characters, a drive or share root, whether that root exists and any
 * file along the path. It stops at the first problem and returns the trimmed text, its root and
 * the details that ReportDirectoryProblem turns into a message. GatherInstallationDirectory checks
 * the field and copies the directory into the record only when no problem is found.
 * ChooserStartFolder picks the nearest existing folder for a chooser to open at.
 */
#include "dialog/installation_directory.h"

#include <cstring>
#include <string_view>

#include "base/text_format.h"
#include "operations/installed_paths.h"
#include "resources/resource_ids.h"
#include "text/message_box.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A bare "C:\" keeps its backslash when trailing backslashes are trimmed, since "C:" alone would
// be drive-relative.
bool IsDriveRoot(const char* text, size_t length) {
    return length == 3 && IsLetter(text[0]) && text[1] == ':' && text[2] == '\\';
}

// The colon is allowed only after the drive letter; a slash would not be taken as a separator by
// the folder chain that Install creates.
bool IsForbidden(char c, size_t position) {
    if (static_cast<unsigned char>(c) < 32) return true;
    // "C:\x" passes, because the colon is at position 1; "C:\a:b" fails at position 4.
    if (c == ':') return position != 1;
    return std::strchr("<>\"|?*/", c) != nullptr;
}

// "\\server\share" followed by the end or a backslash: the length of "\\server\share", else 0.
size_t ShareLength(const char* text) {
    // For example, "\\srv\data\KOVA" gives a share starting at offset 6 with length 4, so 10, the
    // length of "\\srv\data".
    if (text[0] != '\\' || text[1] != '\\') return 0;
    const char* server = text + 2;
    const char* serverEnd = std::strchr(server, '\\');
    // An empty server name, as in "\\\data", or no backslash after the server makes this not a
    // share.
    if (serverEnd == nullptr || serverEnd == server) return 0;
    const char* share = serverEnd + 1;
    const size_t shareLength = std::strcspn(share, "\\");
    return shareLength == 0 ? 0 : static_cast<size_t>(share - text) + shareLength;
}

// The root of a full path, with its backslash; false when the text is no full path.
bool FindRoot(const char* text, char (&root)[kMaxPath]) {
    // A drive gives length 2 and the root "C:\"; a share gives the root "\\srv\data\". Plain "C:"
    // fails here because text[2] is then the terminator.
    size_t length = IsLetter(text[0]) && text[1] == ':' && text[2] == '\\' ? 2 : ShareLength(text);
    if (length == 0) return false;
    std::memcpy(root, text, length);
    root[length] = '\\';
    root[length + 1] = '\0';
    return true;
}

// The length of the first path on the way to the directory (the directory included) that names a
// file, after its root; 0 when there is none.
size_t FileOnTheWay(const char* directory, size_t rootLength, Volumes& volumes) {
    char path[kMaxPath];
    const size_t length = std::strlen(directory);
    for (size_t end = rootLength; end <= length; ++end) {
        if (end < length && directory[end] != '\\') continue;
        if (end == 0 || directory[end - 1] == '\\') continue;
        std::memcpy(path, directory, end);
        path[end] = '\0';
        // The returned length is the prefix that ReportDirectoryProblem cuts out as the file's
        // path.
        if (volumes.IsFile(path)) return end;
    }
    return 0;
}

}  // namespace

CheckedDirectory CheckInstallationDirectory(const char* text, Volumes& volumes) {
    CheckedDirectory checked;
    // Empty buffers keep an early return from leaving unterminated text behind.
    checked.directory[0] = '\0';
    checked.root[0] = '\0';
    while (IsBlank(*text)) ++text;
    size_t length = std::strlen(text);
    while (length > 0 && IsBlank(text[length - 1])) --length;
    while (length > 1 && text[length - 1] == '\\' && !IsDriveRoot(text, length)) --length;
    // The length is recorded before any check so that the TooLong message can state it.
    checked.length = length;
    if (length == 0) {
        checked.problem = DirectoryProblem::Empty;
        return checked;
    }
    // The limit is checked before the copy, so only text within it reaches checked.directory.
    if (length > kMaxInstallDirectoryLength) {
        checked.problem = DirectoryProblem::TooLong;
        return checked;
    }
    std::memcpy(checked.directory, text, length);
    checked.directory[length] = '\0';
    // Positions in the trimmed text match those in checked.directory, so the colon rule sees the
    // drive letter at position 0.
    for (size_t i = 0; i < length; ++i) {
        if (IsForbidden(text[i], i)) {
            checked.forbidden = text[i];
            checked.problem = DirectoryProblem::ForbiddenCharacter;
            return checked;
        }
    }
    // The order matters: existence is asked only of a well-formed root, and files along the way
    // are looked for only on an existing root.
    if (!FindRoot(checked.directory, checked.root)) {
        checked.problem = DirectoryProblem::NotFullPath;
    } else if (!volumes.RootExists(checked.root)) {
        checked.problem = DirectoryProblem::RootMissing;
    } else if ((checked.fileLength = FileOnTheWay(checked.directory, std::strlen(checked.root), volumes)) != 0) {
        checked.problem = DirectoryProblem::FileInTheWay;
    }
    return checked;
}

void SetInstallationDirectory(Controls& controls, ProgramsFolder& programs, const SetupDialog& record, bool installed) {
    char directory[kMaxPath] = {};
    if (installed) {
        const std::string_view stored = RecordText(record.installationDirectory);
        std::memcpy(directory, stored.data(), stored.size());
    } else if (!programs.Path(directory)) {
        directory[0] = '\0';
    }
    // Ensures termination whatever the record or the programs path left in the buffer.
    directory[kMaxPath - 1] = '\0';
    controls.SetText(IDC_INSTALLATION_DIRECTORY, directory);
}

CheckedDirectory GatherInstallationDirectory(Controls& controls, Volumes& volumes, SetupDialog& record,
                                             bool installed) {
    if (installed) return CheckedDirectory{};
    char text[1024] = {};
    controls.GetText(IDC_INSTALLATION_DIRECTORY, text, sizeof text);
    CheckedDirectory checked = CheckInstallationDirectory(text, volumes);
    if (checked.problem == DirectoryProblem::None) {
        // The whole field is stored: what follows the directory is zeros, never the check's buffer.
        std::memset(record.installationDirectory, 0, kMaxPath);
        // Copying length + 1 bytes carries the terminator.
        std::memcpy(record.installationDirectory, checked.directory, checked.length + 1);
    }
    return checked;
}

void ChooserStartFolder(const char* text, FolderExists exists, char (&folder)[kMaxPath]) {
    while (IsBlank(*text)) ++text;
    // The length is capped at kMaxPath - 1, which leaves room for the terminator that is written
    // below.
    size_t length = strnlen(text, kMaxPath - 1);
    std::memcpy(folder, text, length);
    while (length > 0 && (IsBlank(folder[length - 1]) || folder[length - 1] == '\\')) --length;
    // For example, with "D:\Games\Old\" where only D:\Games exists, the text is trimmed to
    // "D:\Games\Old", which fails. It is then cut back to "D:\Games", which is returned.
    while (length > 0) {
        // A drive is its root folder, with the backslash.
        const bool drive = length == 2 && folder[1] == ':';
        // "C:" becomes "C:\". If that root does not exist, the search stops rather than cutting
        // further.
        if (drive) folder[length++] = '\\';
        folder[length] = '\0';
        if (exists(folder)) return;
        if (drive) break;
        while (length > 0 && folder[length - 1] != '\\') --length;
        while (length > 0 && folder[length - 1] == '\\') --length;
    }
    // No prefix exists, so the chooser gets an empty folder.
    folder[0] = '\0';
}

void ReportDirectoryProblem(Platform& platform, const CheckedDirectory& checked) {
    Messages& messages = platform.messages;
    const char* directory = checked.directory;
    switch (checked.problem) {
        case DirectoryProblem::None:
            return;
        case DirectoryProblem::Empty:
            ShowMessage(messages, kDirectoryProblemCaption, kWarningBox,
                        "Please enter the directory to install KOVA to, such as C:\\Program Files\\KOVA, or choose "
                        "one with Change.");
            break;
        case DirectoryProblem::TooLong:
            ShowMessage(messages, kDirectoryProblemCaption, kWarningBox,
                        "The installation directory is %u characters long; it may have at most %u, so that the "
                        "paths of KOVA's files in it stay within 259 characters. Please choose a shorter directory.",
                        static_cast<unsigned>(checked.length), static_cast<unsigned>(kMaxInstallDirectoryLength));
            break;
        case DirectoryProblem::ForbiddenCharacter:
            // A control character is only described, because printing it with %c would put it raw
            // into the message.
            if (static_cast<unsigned char>(checked.forbidden) < 32) {
                ShowMessage(messages, kDirectoryProblemCaption, kWarningBox,
                            "The installation directory \"%s\" contains a control character, which Windows does not "
                            "allow in a path. Please remove it.",
                            directory);
            } else {
                ShowMessage(messages, kDirectoryProblemCaption, kWarningBox,
                            "The installation directory \"%s\" contains the character %c, which Windows does not "
                            "allow in a path. Please remove it.",
                            directory, checked.forbidden);
            }
            break;
        case DirectoryProblem::NotFullPath:
            ShowMessage(messages, kDirectoryProblemCaption, kWarningBox,
                        "The installation directory \"%s\" is not a full path. Please enter a path that begins with "
                        "a drive letter and a backslash, such as C:\\Program Files\\KOVA, or with a network share, "
                        "such as \\\\server\\share\\KOVA.",
                        directory);
            break;
        case DirectoryProblem::FileInTheWay: {
            char file[kMaxPath];
            std::memcpy(file, directory, checked.fileLength);
            file[checked.fileLength] = '\0';
            ShowStringMessage(platform, IDS_FILE_IN_THE_WAY, kDirectoryProblemCaption, kWarningBox, directory, file);
            break;
        }
        case DirectoryProblem::RootMissing: {
            // The root without its closing backslash: "D:" or "\\server\share".
            char name[kMaxPath];
            // FindRoot always ends the root with a backslash, so dropping one character leaves
            // "D:" or "\\server\share".
            const size_t nameLength = std::strlen(checked.root) - 1;
            std::memcpy(name, checked.root, nameLength);
            name[nameLength] = '\0';
            ShowMessage(messages, kDirectoryProblemCaption, kWarningBox,
                        name[0] == '\\'
                            ? "The network share %s of the installation directory \"%s\" cannot be reached. Please "
                              "check its name, or choose a directory on a drive of this computer."
                            : "The drive %s of the installation directory \"%s\" does not exist. Please choose a "
                              "directory on a drive of this computer.",
                        name, directory);
            break;
        }
    }
}
