/*
 * Checks the installation-directory handling of the setup dialog through fakes.
 * CheckInstallationDirectory trims typed text, validates it and asks FakeVolumes about the root it
 * derives, and ReportDirectoryProblem turns the resulting CheckedDirectory into one warning box.
 * SetInstallationDirectory fills the dialog field from the shell's Programs folder or from the
 * stored record. GatherInstallationDirectory copies a checked field back into the record, and
 * ChooserStartFolder picks where a folder chooser opens. Each case builds its own fakes, so the
 * queries and boxes one case records never reach the next.
 */
#include "dialog/installation_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fake_controls.h"
#include "fake_desktop.h"
#include "fake_messages.h"
#include "fake_platform.h"
#include "fake_volumes.h"
#include "operations/installed_paths.h"
#include "resources/resource_ids.h"

namespace {

// Every directory problem is expected to be shown with an OK button and a warning icon.
constexpr uint32_t kStyle = MessageStyle::Ok | MessageStyle::IconWarning;

// Blanks and tabs at both ends and any run of trailing backslashes are dropped, but a drive root
// keeps its single backslash, so C: followed by three backslashes comes back as C:\. The root
// asked about is the drive letter with :\, keeping its case. For a network path it is the server
// and share with a backslash appended, even when the path names only the share.
TEST(InstallationDirectory, AcceptedDirectoriesAreTrimmedOfBlanksAndTrailingBackslashes) {
    struct Case {
        const char* text;
        const char* directory;
        const char* root;
    };
    const Case cases[] = {
        {"C:\\Program Files\\KOVA", "C:\\Program Files\\KOVA", "C:\\"},
        {"  C:\\KOVA \t", "C:\\KOVA", "C:\\"},
        {"C:\\KOVA\\\\", "C:\\KOVA", "C:\\"},
        {"C:\\", "C:\\", "C:\\"},
        {"C:\\\\\\", "C:\\", "C:\\"},
        {"d:\\tools\\kova", "d:\\tools\\kova", "d:\\"},
        {"\\\\fileserver\\tools", "\\\\fileserver\\tools", "\\\\fileserver\\tools\\"},
        {"\\\\fileserver\\tools\\KOVA\\", "\\\\fileserver\\tools\\KOVA", "\\\\fileserver\\tools\\"},
    };
    for (const Case& c : cases) {
        FakeVolumes volumes;
        const CheckedDirectory checked = CheckInstallationDirectory(c.text, volumes);
        EXPECT_EQ(checked.problem, DirectoryProblem::None) << c.text;
        EXPECT_STREQ(checked.directory, c.directory) << c.text;
        // Exactly one root query is made per accepted text, and it is made with the trimmed root
        // rather than the typed text.
        EXPECT_EQ(volumes.asked, std::vector<std::string>{c.root}) << c.text;
    }
    FakeVolumes volumes;
    // The longest accepted directory is 3 characters of root plus kMaxInstallDirectoryLength - 3
    // letters, exactly the limit of 225 that the TooLong message below states. The added trailing
    // backslash is trimmed before the length is measured, so it does not count.
    const std::string longest = "C:\\" + std::string(kMaxInstallDirectoryLength - 3, 'k');
    EXPECT_EQ(CheckInstallationDirectory((longest + "\\").c_str(), volumes).problem, DirectoryProblem::None);
}

// Each problem gives exactly one box with the same caption and style; a case with a null message
// checks only the kind of problem, the caption and the style.
TEST(InstallationDirectory, EveryProblemIsNamedInItsMessage) {
    struct Case {
        std::string text;
        DirectoryProblem problem;
        const char* message;
    };
    // Paths refused as not full are a drive-relative C:KOVA, a path rooted without a drive, a bare
    // or server-only network prefix, an empty share name and a drive that is not a letter. The
    // FileInTheWay messages name the file that blocks the way and quote the typed directory with
    // its trailing backslash trimmed.
    const Case cases[] = {
        {"", DirectoryProblem::Empty,
         "Please enter the directory to install KOVA to, such as C:\\Program Files\\KOVA, or choose one with Change."},
        {"   ", DirectoryProblem::Empty,
         "Please enter the directory to install KOVA to, such as C:\\Program Files\\KOVA, or choose one with Change."},
        {"foo", DirectoryProblem::NotFullPath,
         "The installation directory \"foo\" is not a full path. Please enter a path that begins with a drive letter "
         "and a backslash, such as C:\\Program Files\\KOVA, or with a network share, such as "
         "\\\\server\\share\\KOVA."},
        {"C:KOVA", DirectoryProblem::NotFullPath, nullptr},
        {"\\KOVA", DirectoryProblem::NotFullPath, nullptr},
        {"\\\\", DirectoryProblem::NotFullPath, nullptr},
        {"\\\\fileserver", DirectoryProblem::NotFullPath, nullptr},
        {"\\\\fileserver\\\\KOVA", DirectoryProblem::NotFullPath, nullptr},
        {"1:\\KOVA", DirectoryProblem::NotFullPath, nullptr},
        {"C:\\bad|name", DirectoryProblem::ForbiddenCharacter,
         "The installation directory \"C:\\bad|name\" contains the character |, which Windows does not allow in a "
         "path. Please remove it."},
        {"C:\\a<b", DirectoryProblem::ForbiddenCharacter, nullptr},
        {"C:\\a>b", DirectoryProblem::ForbiddenCharacter, nullptr},
        {"C:\\a\"b", DirectoryProblem::ForbiddenCharacter, nullptr},
        {"C:\\a?b", DirectoryProblem::ForbiddenCharacter, nullptr},
        {"C:\\a*b", DirectoryProblem::ForbiddenCharacter, nullptr},
        {"C:\\a/b", DirectoryProblem::ForbiddenCharacter, nullptr},
        {"C:\\a:b", DirectoryProblem::ForbiddenCharacter, nullptr},
        {"C:\\a\tb", DirectoryProblem::ForbiddenCharacter,
         "The installation directory \"C:\\a\tb\" contains a control character, which Windows does not allow in a "
         "path. Please remove it."},
        {"C:\\" + std::string(kMaxInstallDirectoryLength - 2, 'k'), DirectoryProblem::TooLong,
         "The installation directory is 226 characters long; it may have at most 225, so that the paths of KOVA's "
         "files in it stay within 259 characters. Please choose a shorter directory."},
        {"E:\\KOVA", DirectoryProblem::RootMissing,
         "The drive E: of the installation directory \"E:\\KOVA\" does not exist. Please choose a directory on a "
         "drive of this computer."},
        {"\\\\nowhere\\share\\KOVA", DirectoryProblem::RootMissing,
         "The network share \\\\nowhere\\share of the installation directory \"\\\\nowhere\\share\\KOVA\" cannot be "
         "reached. Please check its name, or choose a directory on a drive of this computer."},
        // An existing file as the directory, or on its way, would make the install fail after the settings
        // were stored; it is refused with the dialog open.
        {"C:\\report.txt", DirectoryProblem::FileInTheWay,
         "The installation directory \"C:\\report.txt\" cannot be made: \"C:\\report.txt\" is a file. Please "
         "choose another one."},
        {"C:\\report.txt\\KOVA\\", DirectoryProblem::FileInTheWay,
         "The installation directory \"C:\\report.txt\\KOVA\" cannot be made: \"C:\\report.txt\" is a file. "
         "Please choose another one."},
        {"d:\\Tools\\notes\\KOVA", DirectoryProblem::FileInTheWay, nullptr},
    };
    for (const Case& c : cases) {
        FakeVolumes volumes;
        FakePlatform fake;
        const FakeMessages& messages = fake.messages;
        const CheckedDirectory checked = CheckInstallationDirectory(c.text.c_str(), volumes);
        EXPECT_EQ(checked.problem, c.problem) << c.text;
        ReportDirectoryProblem(fake.platform, checked);
        ASSERT_EQ(messages.shown.size(), 1u) << c.text;
        if (c.message != nullptr) {
            EXPECT_EQ(messages.shown[0].text, c.message);
        }
        EXPECT_EQ(messages.shown[0].caption, "Installation Directory");
        EXPECT_EQ(messages.shown[0].style, kStyle);
        // Only RootMissing and FileInTheWay need the volumes, so empty text, a partial path, a
        // forbidden character and too great a length must all be found from the text alone, before
        // any root is asked about.
        if (c.problem != DirectoryProblem::RootMissing && c.problem != DirectoryProblem::FileInTheWay) {
            EXPECT_TRUE(volumes.asked.empty()) << c.text;
        }
    }
}

// A new installation starts at the shell's Programs folder, or at an empty field when the shell
// has none; an installed one shows the stored directory. A stored field filled to kMaxPath with no
// zero byte is shown as its first 259 characters, never read past its end.
TEST(InstallationDirectory, StartsAtTheProgramsFolderOrTheStoredOne) {
    struct Case {
        const char* name;
        bool installed;
        bool shellHasFolder;
        std::string stored;
        std::string shown;
    };
    const std::string programs = "C:\\Documents and Settings\\user\\Start Menu\\Programs";
    const Case cases[] = {
        {"new installation", false, true, "", programs},
        {"shell without Programs folder", false, false, "", ""},
        {"installed", true, true, "D:\\Tools\\KOVA", "D:\\Tools\\KOVA"},
        {"stored directory without terminator", true, true, std::string(kMaxPath, 'D'), std::string(259, 'D')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeControls controls;
        FakeProgramsFolder folder;
        folder.folder = programs;
        folder.available = c.shellHasFolder;
        // Value-initialisation zeroes the record, so a shorter stored directory copied in by
        // memcpy is still terminated.
        SetupDialog record{};
        std::memcpy(record.installationDirectory, c.stored.data(), c.stored.size());
        SetInstallationDirectory(controls, folder, record, c.installed);
        EXPECT_EQ(controls.Text(IDC_INSTALLATION_DIRECTORY), c.shown);
    }
}

// Install takes the directory from the field, checked: a good one becomes the record's, zero-filled
// to the field's end (the whole field is stored in the registry), a bad one leaves the record as it
// was; an installation keeps its stored directory unchecked.
TEST(InstallationDirectory, InstallGathersTheCheckedFieldIntoTheRecord) {
    struct Case {
        const char* name;
        std::string typed;
        bool installed;
        DirectoryProblem problem;
        std::string stored;
    };
    const Case cases[] = {
        {"typed directory", "  C:\\Tools\\KOVA\\ ", false, DirectoryProblem::None, "C:\\Tools\\KOVA"},
        {"too long for the record", "C:\\" + std::string(300, 'D'), false, DirectoryProblem::TooLong, "C:\\Old"},
        {"no full path", "KOVA", false, DirectoryProblem::NotFullPath, "C:\\Old"},
        {"installed", "anything", true, DirectoryProblem::None, "C:\\Old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeControls controls;
        FakeVolumes volumes;
        controls.SetText(IDC_INSTALLATION_DIRECTORY, c.typed.c_str());
        SetupDialog record{};
        // Filling the field with 'x' behind the terminator of C:\Old lets the final check tell a
        // record that was rewritten, zero-filled to its end, from one left untouched.
        std::memset(record.installationDirectory, 'x', kMaxPath);
        std::strcpy(record.installationDirectory, "C:\\Old");
        // In the installed case the typed text anything is never checked, so the result is None
        // and the record keeps C:\Old.
        EXPECT_EQ(GatherInstallationDirectory(controls, volumes, record, c.installed).problem, c.problem);
        EXPECT_EQ(std::string(record.installationDirectory), c.stored);
        const std::string field(record.installationDirectory, kMaxPath);
        // For the typed case the stored C:\Tools\KOVA has 13 characters, so from offset 14 every
        // byte must be zero; in the other cases every byte after the terminator of C:\Old must
        // still be 'x'.
        const char tail = c.stored == "C:\\Old" ? 'x' : '\0';
        EXPECT_EQ(field.find_first_not_of(tail, c.stored.size() + 1), std::string::npos);
    }
}

// The chooser opens at the folder the field names, or the nearest existing folder above it.
TEST(InstallationDirectory, ChooserStartsAtTheFieldsFolderOrItsNearestExistingParent) {
    // Static storage lets the captureless lambda below use the set, which stands for the folders
    // that exist.
    static const std::set<std::string> folders = {"C:\\", "C:\\Program Files", "C:\\Program Files\\KOVA",
                                                  "\\\\fileserver\\tools"};
    const FolderExists exists = [](const char* path) { return folders.count(path) != 0; };
    // The trimmed text is tried first, then each parent in turn: C:\Program Files\New\Deeper falls
    // back to C:\Program Files and C:\Nowhere to C:\. A bare C: becomes C:\, and a network path
    // stops at its share. A missing drive, a relative name, empty text and text of 400 characters
    // give an empty start folder.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Program Files\\KOVA", "C:\\Program Files\\KOVA"},
        {"  C:\\Program Files\\KOVA\\ ", "C:\\Program Files\\KOVA"},
        {"C:\\Program Files\\New\\Deeper", "C:\\Program Files"},
        {"C:\\Nowhere", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:", "C:\\"},
        {"Q:\\Gone", ""},
        {"\\\\fileserver\\tools\\KOVA", "\\\\fileserver\\tools"},
        {"KOVA", ""},
        {"", ""},
        {std::string(400, 'x'), ""},
    };
    for (const auto& [typed, start] : cases) {
        SCOPED_TRACE(typed);
        // The buffer is left uninitialised, so each case also shows that ChooserStartFolder writes
        // a terminated string, even when the result is empty.
        char folder[kMaxPath];
        ChooserStartFolder(typed.c_str(), exists, folder);
        EXPECT_EQ(std::string(folder), start);
    }
}

}  // namespace
