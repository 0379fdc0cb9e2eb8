#include "operations/uninstall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "configuration/setup_dialog_record.h"
#include "fake_desktop.h"
#include "fake_platform.h"
#include "operations/install.h"
#include "operations/installed_paths.h"
#include "resources/resource_ids.h"
#include "setup_image.h"

namespace {

struct Key {
    RegRoot root;
    const char* path;
};

// The keys, in the order and letter case in which they are deleted: the shell verbs, the entry of
// Windows' list of installed programs, then (after the files) the configuration.
const Key kKeys[] = {
    {RegRoot::ClassesRoot, "Directory\\shell\\print\\command"},
    {RegRoot::ClassesRoot, "Directory\\shell\\print"},
    {RegRoot::ClassesRoot, "Directory\\shell\\Print with Filter...\\command"},
    {RegRoot::ClassesRoot, "Directory\\shell\\Print with Filter..."},
    {RegRoot::ClassesRoot, "Drive\\shell\\print\\command"},
    {RegRoot::ClassesRoot, "Drive\\shell\\print"},
    {RegRoot::ClassesRoot, "Drive\\shell\\Print with Filter...\\command"},
    {RegRoot::ClassesRoot, "Drive\\shell\\Print with Filter..."},
    {RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KOVA"},
    {RegRoot::LocalMachine, "Software\\KOVA"},
};
constexpr size_t kKeyCount = std::size(kKeys);

const char* const kPayload[] = {"KOVA.exe", "KOVA.hlp", "KOVA.cnt"};

std::string DeleteLine(const Key& key) {
    return std::string("delete ") + (key.root == RegRoot::LocalMachine ? "HKLM\\" : "HKCR\\") + key.path;
}

void Append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A setup image followed by an archive that carries the three payload files.
std::vector<uint8_t> SetupWithPayload(const std::string& marker) {
    std::vector<uint8_t> file = MinimalSetupImage();
    std::array<uint8_t, kArchiveHeaderSize> header{};
    EXPECT_TRUE(WriteArchiveHeader(header, marker, static_cast<uint32_t>(std::size(kPayload))));
    Append(file, header);
    for (const char* name : kPayload) {
        std::array<uint8_t, kEntrySize> entry{};
        EXPECT_TRUE(WriteArchiveEntry(entry, 0, 4, name));
        Append(file, entry);
    }
    for (size_t i = 0; i < std::size(kPayload); ++i) Append(file, std::vector<uint8_t>(4, 'B'));
    return file;
}

class Uninstall : public ::testing::Test, protected FakePlatform {
protected:
    void SetUp() override {
        for (const Key& key : kKeys) registry.AddKey(key.root, key.path);
        registry.AddBinary(RegRoot::LocalMachine, "Software\\KOVA", "config", std::vector<uint8_t>(kSetupDialogSize));
        registry.AddString(RegRoot::ClassesRoot, "KOVA\\DefaultIcon", "", "C:\\KOVA\\KOVA.exe,0");
        InstallAt("C:\\KOVA");
        files.ownExecutable = SetupWithPayload(strings.Text(IDS_ARCHIVE_MARKER));
    }

    // KOVA's files in `directory`, and its verbs' commands naming them.
    void InstallAt(const std::string& directory) {
        record = SetupDialog{};
        std::strcpy(record.installationDirectory, directory.c_str());
        for (size_t i = 0; i < 8; i += 2) {
            char command[kMaxPath];
            BuildCommandString(command, directory.c_str(), std::strstr(kKeys[i].path, "Filter") != nullptr);
            registry.AddString(kKeys[i].root, kKeys[i].path, "", command);
        }
        files.AddDirectory(directory);
        for (const char* name : kPayload) files.AddFile(directory + "\\" + name, std::string("BBBB"));
        files.AddFile(directory + "\\Setup.exe", std::string("setup"));
    }

    bool Remove() { return RemoveInstallation(platform, launcher, quit, shellFolders, record); }

    // A case of a table on a machine of its own: KOVA's keys and files, its record naming
    // `directory`, and nothing started, quit or shown yet.
    void FreshMachineWithKovaAt(const std::string& directory) {
        registry = FakeRegistry();
        files = FakeFileSystem();
        messages.shown.clear();
        launcher.started.clear();
        quit.posted.clear();
        SetUp();
        InstallAt(directory);
    }

    std::vector<std::string> Deletions() const {
        std::vector<std::string> deletions;
        for (const std::string& line : registry.log) {
            if (line.rfind("delete ", 0) == 0) deletions.push_back(line);
        }
        return deletions;
    }

    std::vector<std::string> ExpectedDeletions(size_t count) const {
        std::vector<std::string> lines;
        for (size_t i = 0; i < count; ++i) lines.push_back(DeleteLine(kKeys[i]));
        return lines;
    }

    bool PayloadPresent(const std::string& directory) const {
        for (const char* name : kPayload) {
            if (!files.HasFile(directory + "\\" + name)) return false;
        }
        return true;
    }

    std::string Uninstalled(const std::string& directory) const {
        std::string text = strings.Text(IDS_UNINSTALLED);
        return text.replace(text.find("%s"), 2, directory);
    }

    // The files go after every key but the configuration, which names their directory. The record of
    // the uninstall under way goes with the error: no start repeats it by itself.
    void ExpectStoppedWithError(size_t keysDeleted) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, strings.Text(IDS_UNINSTALL_FAILED));
        EXPECT_EQ(messages.shown[0].caption, "Error");
        EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok);
        for (size_t i = 0; i < kKeyCount; ++i)
            EXPECT_EQ(registry.HasKey(kKeys[i].root, kKeys[i].path), i >= keysDeleted) << i;
        EXPECT_EQ(PayloadPresent("C:\\KOVA"), keysDeleted < kKeyCount - 1);
        EXPECT_EQ(registry.Dword(RegRoot::LocalMachine, "Software\\KOVA", "Unfinished"), std::nullopt);
        EXPECT_TRUE(quit.posted.empty());
        EXPECT_TRUE(launcher.started.empty());
    }

    FakeLauncher launcher;
    FakeQuit quit;
    FakeShellFolders shellFolders;
    SetupDialog record{};
};

TEST_F(Uninstall, RemovesKeysInOrderThenFilesThenAsksAndQuits) {
    messages.answers = {kAnswerNo};
    EXPECT_TRUE(Remove());
    EXPECT_EQ(Deletions(), ExpectedDeletions(kKeyCount));
    for (const Key& key : kKeys) EXPECT_FALSE(registry.HasKey(key.root, key.path)) << key.path;
    EXPECT_TRUE(registry.HasKey(RegRoot::ClassesRoot, "KOVA\\DefaultIcon"));
    for (const char* name : kPayload) EXPECT_FALSE(files.HasFile(std::string("C:\\KOVA\\") + name)) << name;
    EXPECT_TRUE(files.HasFile("C:\\KOVA\\Setup.exe"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, Uninstalled("C:\\KOVA"));
    EXPECT_EQ(messages.shown[0].caption, "Success");
    EXPECT_EQ(messages.shown[0].style, MessageStyle::YesNo);
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(quit.posted, std::vector<int>{0});
}

// Explorer starts by its full path under the Windows directory, never by a bare name that would
// find a program saved beside the setup.
TEST_F(Uninstall, YesOpensTheQuotedDirectoryInExplorer) {
    const std::string explorer = "\"C:\\WINDOWS\\explorer.exe\" ";
    struct Case {
        std::string directory;
        std::string argument;
    };
    const Case cases[] = {
        {"C:\\KOVA", "\"C:\\KOVA\""},
        {"C:\\Program Files\\KOVA Print", "\"C:\\Program Files\\KOVA Print\""},
        {"C:\\" + std::string(180, 'k'), "\"C:\\" + std::string(180, 'k') + "\""},
        {"C:\\WINDOWS\\KOVA", "\"C:\\WINDOWS\\KOVA\""},
    };
    for (const Case& c : cases) {
        const std::string& directory = c.directory;
        SCOPED_TRACE(directory);
        FreshMachineWithKovaAt(directory);
        messages.answers = {kAnswerYes};
        EXPECT_TRUE(Remove());
        EXPECT_EQ(launcher.started, std::vector<std::string>{explorer + c.argument});
        EXPECT_EQ(quit.posted, std::vector<int>{0});
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back().text, Uninstalled(directory));
    }
}

// A folder of the shell's own holds other programs' files: the closing box names the file left to
// delete and does not offer to open the folder for deleting.
TEST_F(Uninstall, AShellFolderIsNeverOfferedForDeleting) {
    const char* folders[] = {"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
                             "c:\\programdata\\microsoft\\windows\\start menu\\programs\\",
                             "C:\\users\\Public\\Desktop",
                             "C:\\users\\kim",
                             "C:\\WINDOWS\\system32",
                             "D:\\"};
    for (const char* directory : folders) {
        SCOPED_TRACE(directory);
        FreshMachineWithKovaAt(directory);
        EXPECT_TRUE(Remove());
        const std::string folder = directory;
        const std::string setup = folder + (folder.back() == '\\' ? "" : "\\") + "Setup.exe";
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "KOVA has been uninstalled. Please delete " + setup +
                                              " by hand; keep its folder: it holds other programs' files.");
        EXPECT_EQ(messages.shown[0].caption, "Success");
        EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok | MessageStyle::IconInformation);
        EXPECT_TRUE(launcher.started.empty());
        EXPECT_EQ(quit.posted, std::vector<int>{0});
    }
}

// Settings that name no directory (reset by an upgrade, or unreadable) are uninstalled without
// touching any file, and the box says so. No verb names a KOVA.exe of theirs, so the verbs stay.
TEST_F(Uninstall, SettingsWithoutDirectoryRemoveTheKeysAndNoFile) {
    record = SetupDialog{};
    EXPECT_TRUE(Remove());
    EXPECT_EQ(Deletions(), (std::vector<std::string>{
                               "delete HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KOVA",
                               "delete HKLM\\Software\\KOVA"}));
    EXPECT_TRUE(PayloadPresent("C:\\KOVA"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, strings.Text(IDS_UNINSTALLED_WITHOUT_DIRECTORY));
    EXPECT_EQ(messages.shown[0].caption, "Success");
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(quit.posted, std::vector<int>{0});
}

TEST_F(Uninstall, KeyThatCannotBeDeletedStopsThereWithTheErrorBox) {
    for (size_t failing = 0; failing < kKeyCount; ++failing) {
        SCOPED_TRACE(kKeys[failing].path);
        registry = FakeRegistry();
        SetUp();
        messages.shown.clear();
        registry.DenyDelete(kKeys[failing].root, kKeys[failing].path);
        EXPECT_FALSE(Remove());
        EXPECT_EQ(Deletions(), ExpectedDeletions(failing + 1));
        ExpectStoppedWithError(failing);
    }
}

TEST_F(Uninstall, NoRightToDeleteUnderClassesRootRemovesNothing) {
    for (const Key& key : kKeys) {
        if (key.root == RegRoot::ClassesRoot) registry.DenyWrite(key.root, key.path);
    }
    EXPECT_FALSE(Remove());
    ExpectStoppedWithError(0);
    EXPECT_TRUE(registry.Binary(RegRoot::LocalMachine, "Software\\KOVA", "config").has_value());
}

TEST_F(Uninstall, KeysAlreadyGoneCountAsDeleted) {
    struct Case {
        const char* name;
        std::vector<size_t> missing;
        std::vector<size_t> kept;
    };
    const Case cases[] = {
        {"first command removed by hand, its verb left empty", {0}, {}},
        {"a key in the middle removed by hand", {4, 5}, {}},
        {"every shell key gone", {0, 1, 2, 3, 4, 5, 6, 7}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registry = FakeRegistry();
        SetUp();
        messages.shown.clear();
        quit.posted.clear();
        for (size_t index : c.missing)
            ASSERT_EQ(registry.DeleteKey(kKeys[index].root, kKeys[index].path), RegDeleteResult::Deleted);
        EXPECT_TRUE(Remove());
        for (size_t i = 0; i < kKeyCount; ++i) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), i) != c.kept.end();
            EXPECT_EQ(registry.HasKey(kKeys[i].root, kKeys[i].path), kept) << kKeys[i].path;
        }
        EXPECT_FALSE(PayloadPresent("C:\\KOVA"));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, "Success");
        EXPECT_EQ(quit.posted, std::vector<int>{0});
    }
}

// A verb of the same name whose command is not the one KOVA wrote belongs to another program, or to
// another installation of KOVA; so does one without a command that holds something else. It stays,
// and the uninstall goes on.
TEST_F(Uninstall, VerbThatIsNotKovasStays) {
    struct Case {
        const char* name;
        std::function<void(FakeRegistry&)> verb;  // makes kKeys[1] another program's verb
        const char* kept;                         // a key below the verb that must stay
    };
    const auto command = [](const char* text) {
        return [text](FakeRegistry& r) { r.AddString(RegRoot::ClassesRoot, kKeys[0].path, "", text); };
    };
    const auto withoutCommand = [](FakeRegistry& r) { r.DeleteKey(RegRoot::ClassesRoot, kKeys[0].path); };
    const Case cases[] = {
        {"another program's command", command("\"C:\\Other\\printer.exe\" \"%1\""), kKeys[0].path},
        {"another folder's KOVA", command("\"C:\\Other\\KOVA.exe\" dir=\"%1\""), kKeys[0].path},
        {"KOVA's command with more after it", command("\"C:\\KOVA\\KOVA.exe\" dir=\"%1\" mode=filtered"),
         kKeys[0].path},
        {"no command, a label of its own",
         [&](FakeRegistry& r) {
             withoutCommand(r);
             r.AddString(RegRoot::ClassesRoot, kKeys[1].path, "", "&Print");
         },
         kKeys[1].path},
        {"no command, another subkey",
         [&](FakeRegistry& r) {
             withoutCommand(r);
             r.AddKey(RegRoot::ClassesRoot, "Directory\\shell\\print\\ddeexec");
         },
         "Directory\\shell\\print\\ddeexec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registry = FakeRegistry();
        SetUp();
        messages.shown.clear();
        quit.posted.clear();
        c.verb(registry);
        const auto command = registry.String(RegRoot::ClassesRoot, kKeys[0].path, "");
        const auto label = registry.String(RegRoot::ClassesRoot, kKeys[1].path, "");
        EXPECT_TRUE(Remove());
        EXPECT_TRUE(registry.HasKey(RegRoot::ClassesRoot, c.kept));
        EXPECT_EQ(registry.String(RegRoot::ClassesRoot, kKeys[0].path, ""), command);
        EXPECT_EQ(registry.String(RegRoot::ClassesRoot, kKeys[1].path, ""), label);
        for (size_t i = 2; i < kKeyCount; ++i) EXPECT_FALSE(registry.HasKey(kKeys[i].root, kKeys[i].path)) << i;
        EXPECT_EQ(quit.posted, std::vector<int>{0});
    }
}

TEST_F(Uninstall, SecondPressFinishesAnUninstallThatStoppedHalfway) {
    registry.failOp = RegOp::DeleteKey;
    registry.failPath = "Software\\KOVA";
    EXPECT_FALSE(Remove());
    ExpectStoppedWithError(kKeyCount - 1);

    registry.failOp.reset();
    messages.shown.clear();
    EXPECT_TRUE(Remove());
    EXPECT_FALSE(registry.HasKey(RegRoot::LocalMachine, "Software\\KOVA"));
    EXPECT_FALSE(PayloadPresent("C:\\KOVA"));
    EXPECT_EQ(quit.posted, std::vector<int>{0});
}

// Without a payload it can read, the uninstall says so and goes on: the keys are gone, and string 14
// with the offer to open Explorer lets the user delete the files by hand.
TEST_F(Uninstall, SetupWithoutReadablePayloadSaysSoAndFinishes) {
    enum class Own { NoPayload, Damaged, Unreadable };
    for (Own own : {Own::NoPayload, Own::Damaged, Own::Unreadable}) {
        SCOPED_TRACE(int(own));
        FreshMachineWithKovaAt("C:\\KOVA");
        if (own == Own::NoPayload) files.ownExecutable.resize(512);
        if (own == Own::Damaged) files.ownExecutable.pop_back();  // the last body runs past the end of the file
        if (own == Own::Unreadable) files.failOp = FileOp::ReadOwn;
        messages.answers = {kAnswerOk, kAnswerYes};
        EXPECT_TRUE(Remove());
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_THAT(messages.shown[0].text, ::testing::StartsWith("Error: SETUP "));
        EXPECT_EQ(messages.shown[1].caption, "Success");
        EXPECT_EQ(launcher.started.size(), 1u);
        EXPECT_TRUE(PayloadPresent("C:\\KOVA"));
        for (const Key& key : kKeys) EXPECT_FALSE(registry.HasKey(key.root, key.path)) << key.path;
        EXPECT_EQ(quit.posted, std::vector<int>{0});
    }
}

TEST_F(Uninstall, FileThatStaysEndsWithItsMessageAndNoSuccessBox) {
    files.failOp = FileOp::Delete;
    files.failPath = "C:\\KOVA\\KOVA.exe";
    EXPECT_TRUE(Remove());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Error: these files could not be deleted and are left in place:\nC:\\KOVA\\KOVA.exe\n\n"
              "KOVA's registry entries are removed. Please delete the files by hand, with the copy of SETUP in "
              "C:\\KOVA. KOVA NOT fully removed!");
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(quit.posted, std::vector<int>{0});
}

}  // namespace
