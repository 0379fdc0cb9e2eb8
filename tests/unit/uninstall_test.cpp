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
#include "text/message_box.h"
#include "setup_image.h"

namespace {

struct Key {
    RegRoot root;
    const char* path;
};

// The keys, in the order and letter case in which they are deleted: the shell verbs, KOVA's icon,
// the entry of Windows' list of installed programs, then (after the files) a version-1.0 key that an
// upgrade could not move, and the configuration.
const Key kKeys[] = {
    {RegRoot::ClassesRoot, "Directory\\shell\\print\\command"},
    {RegRoot::ClassesRoot, "Directory\\shell\\print"},
    {RegRoot::ClassesRoot, "Directory\\shell\\Print with Filter...\\command"},
    {RegRoot::ClassesRoot, "Directory\\shell\\Print with Filter..."},
    {RegRoot::ClassesRoot, "Drive\\shell\\print\\command"},
    {RegRoot::ClassesRoot, "Drive\\shell\\print"},
    {RegRoot::ClassesRoot, "Drive\\shell\\Print with Filter...\\command"},
    {RegRoot::ClassesRoot, "Drive\\shell\\Print with Filter..."},
    {RegRoot::ClassesRoot, "KOVA\\DefaultIcon"},
    {RegRoot::ClassesRoot, "KOVA"},
    {RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KOVA"},
    {RegRoot::LocalMachine, "Software\\KOVA\\1.0"},
    {RegRoot::LocalMachine, "Software\\KOVA"},
};
constexpr size_t kKeyCount = std::size(kKeys);
constexpr size_t kListEntryIndex = 10;  // the files go after it
constexpr size_t kKovaKeyIndex = 12;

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
        char icon[kMaxPath];
        BuildIconString(icon, directory.c_str());
        registry.AddString(RegRoot::ClassesRoot, "KOVA\\DefaultIcon", "", icon);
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
        EXPECT_EQ(PayloadPresent("C:\\KOVA"), keysDeleted <= kListEntryIndex);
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
                               "delete HKLM\\Software\\KOVA\\1.0", "delete HKLM\\Software\\KOVA"}));
    EXPECT_TRUE(PayloadPresent("C:\\KOVA"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, strings.Text(IDS_UNINSTALLED_WITHOUT_DIRECTORY));
    EXPECT_EQ(messages.shown[0].caption, "Success");
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(quit.posted, std::vector<int>{0});
}

TEST_F(Uninstall, KeyThatCannotBeDeletedStopsThereWithTheErrorBox) {
    for (size_t failing = 0; failing <= kListEntryIndex; ++failing) {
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

// KOVA's key, or the version-1.0 key in it, cannot be deleted after the files are gone: the box says
// what was removed and what is left, and the settings go, so that no start offers an Update over the
// missing files; the program ends.
TEST_F(Uninstall, ConfigurationKeyThatCannotBeDeletedIsReportedAsLeft) {
    for (const size_t failing : {kKovaKeyIndex - 1, kKovaKeyIndex}) {
        for (const bool valuesStay : {false, true}) {
            SCOPED_TRACE(std::string(kKeys[failing].path) + (valuesStay ? ", its values stay" : ""));
            registry = FakeRegistry();
            files = FakeFileSystem();
            SetUp();
            messages.shown.clear();
            quit.posted.clear();
            registry.DenyDelete(kKeys[failing].root, kKeys[failing].path);
            if (valuesStay) {
                registry.failOp = RegOp::DeleteValue;
                registry.failPath = "Software\\KOVA";
            }
            EXPECT_TRUE(Remove());
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text,
                      std::string("KOVA's Print commands and its entry in the list of installed programs were "
                                  "removed, and so were its files, but the registry key "
                                  "HKEY_LOCAL_MACHINE\\Software\\KOVA could not be deleted and is left") +
                          (valuesStay ? " with KOVA's settings" : "") +
                          ". Make sure you have sufficient privilege to modify the registry, then delete the key by "
                          "hand.");
            EXPECT_EQ(messages.shown[0].caption, "Error");
            EXPECT_EQ(messages.shown[0].style, kErrorBox);
            for (size_t i = 0; i < kKovaKeyIndex - 1; ++i) EXPECT_FALSE(registry.HasKey(kKeys[i].root, kKeys[i].path));
            EXPECT_TRUE(registry.HasKey(RegRoot::LocalMachine, "Software\\KOVA"));
            EXPECT_EQ(registry.Binary(RegRoot::LocalMachine, "Software\\KOVA", "config").has_value(), valuesStay);
            EXPECT_FALSE(PayloadPresent("C:\\KOVA"));
            EXPECT_EQ(quit.posted, std::vector<int>{0});
        }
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
        {"a program whose name starts like KOVA's", command("\"C:\\KOVA\\KOVA.exe2\" dir=\"%1\""), kKeys[0].path},
        {"an unquoted program whose name starts like KOVA's", command("C:\\KOVA\\KOVA.exe.old dir=\"%1\""),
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
    registry.failPath = kKeys[kListEntryIndex].path;
    EXPECT_FALSE(Remove());
    ExpectStoppedWithError(kListEntryIndex);

    registry.failOp.reset();
    messages.shown.clear();
    EXPECT_TRUE(Remove());
    EXPECT_FALSE(registry.HasKey(RegRoot::LocalMachine, "Software\\KOVA"));
    EXPECT_FALSE(PayloadPresent("C:\\KOVA"));
    EXPECT_EQ(quit.posted, std::vector<int>{0});
}

// A setup without a payload it can read takes the names of the files from the copy of the setup
// kept in the directory and deletes them. Where that copy names none either, the files and the
// settings stay, with the record of the uninstall under way, and the box says so: a setup that
// carries the files finishes the removal.
TEST_F(Uninstall, SetupWithoutReadablePayloadTakesTheNamesFromTheKeptCopy) {
    enum class Own { NoPayload, Damaged, Unreadable };
    const std::string left =
        "KOVA's Print commands and its entry in the list of installed programs were removed, but its files in "
        "\"C:\\KOVA\" were left in place: this SETUP carries no KOVA files, and no copy of SETUP there names them. "
        "KOVA's settings are kept, so that a SETUP that carries KOVA's files finishes the removal when it starts.";
    for (Own own : {Own::NoPayload, Own::Damaged, Own::Unreadable}) {
        for (const bool keptCopyNamesThem : {true, false}) {
            SCOPED_TRACE(testing::Message() << int(own) << (keptCopyNamesThem ? " kept copy" : " no kept copy"));
            FreshMachineWithKovaAt("C:\\KOVA");
            if (keptCopyNamesThem) files.AddFile("C:\\KOVA\\Setup.exe", files.ownExecutable);
            if (own == Own::NoPayload) files.ownExecutable.resize(512);
            if (own == Own::Damaged) files.ownExecutable.pop_back();  // the last body runs past the end of the file
            if (own == Own::Unreadable) files.failOp = FileOp::ReadOwn;
            messages.answers = {kAnswerYes};
            EXPECT_TRUE(Remove());
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(quit.posted, std::vector<int>{0});
            EXPECT_EQ(PayloadPresent("C:\\KOVA"), !keptCopyNamesThem);
            for (size_t i = 0; i <= kListEntryIndex; ++i) EXPECT_FALSE(registry.HasKey(kKeys[i].root, kKeys[i].path));
            if (keptCopyNamesThem) {
                EXPECT_EQ(messages.shown[0].text, Uninstalled("C:\\KOVA"));
                EXPECT_EQ(launcher.started.size(), 1u);
                EXPECT_FALSE(registry.HasKey(RegRoot::LocalMachine, "Software\\KOVA"));
            } else {
                EXPECT_EQ(messages.shown[0].text, left);
                EXPECT_EQ(messages.shown[0].caption, "Error");
                EXPECT_TRUE(launcher.started.empty());
                EXPECT_TRUE(registry.Binary(RegRoot::LocalMachine, "Software\\KOVA", "config").has_value());
                EXPECT_EQ(registry.Dword(RegRoot::LocalMachine, "Software\\KOVA", "Unfinished"), 3u);
            }
        }
    }
}

// Older setups wrote the verbs' command without quotes; an uninstall takes it for KOVA's all the same,
// so that no verb is left pointing at a deleted KOVA.exe.
TEST_F(Uninstall, CommandsOfOlderSetupsAreRemovedToo) {
    for (size_t i = 0; i < 8; i += 2) {
        const bool filtered = std::strstr(kKeys[i].path, "Filter") != nullptr;
        registry.AddString(kKeys[i].root, kKeys[i].path, "",
                           std::string("c:\\kova\\KOVA.exe dir=\"%1\"") + (filtered ? " mode=filtered" : ""));
    }
    messages.answers = {kAnswerNo};
    EXPECT_TRUE(Remove());
    for (const Key& key : kKeys) EXPECT_FALSE(registry.HasKey(key.root, key.path)) << key.path;
    EXPECT_EQ(messages.shown.back().text, Uninstalled("C:\\KOVA"));
}

// Settings this setup cannot read name the directory where it can read it safely: a larger record
// keeps this layout in front. Where it cannot, no file is deleted and the box says why.
TEST_F(Uninstall, UnreadableSettingsGiveTheirDirectoryWhereItCanBeRead) {
    const auto larger = [](const char* directory) {
        std::vector<uint8_t> value(2000, 0);
        std::memcpy(value.data(), "2.0a", 4);
        std::strcpy(reinterpret_cast<char*>(value.data()) + 1381, directory);
        return value;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> config;
        bool filesDeleted;
    };
    const Case cases[] = {
        {"larger, a well-formed directory", larger("C:\\KOVA"), true},
        {"larger, a relative directory", larger("KOVA"), false},
        {"larger, a directory with a folder ..", larger("C:\\Other\\..\\KOVA"), false},
        {"larger, a directory with a forbidden character", larger("C:\\KOVA|x"), false},
        {"larger, no directory", larger(""), false},
        {"unknown size", std::vector<uint8_t>(1000, 0x41), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMachineWithKovaAt("C:\\KOVA");
        registry.AddBinary(RegRoot::LocalMachine, "Software\\KOVA", "Config", c.config);
        record = SetupDialog{};
        messages.answers = {kAnswerNo};
        EXPECT_TRUE(Remove());
        EXPECT_EQ(PayloadPresent("C:\\KOVA"), !c.filesDeleted);
        EXPECT_FALSE(registry.HasKey(RegRoot::LocalMachine, "Software\\KOVA"));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  c.filesDeleted ? Uninstalled("C:\\KOVA")
                                 : "KOVA has been uninstalled from the registry, but its settings could not be read, so "
                                   "SETUP does not know its installation directory: no files were deleted, and Print "
                                   "commands that start KOVA.exe there were left. Please delete KOVA's folder and "
                                   "those commands by hand.");
        EXPECT_EQ(registry.HasKey(RegRoot::ClassesRoot, "Directory\\shell\\print\\command"), !c.filesDeleted);
    }
}

// A file held open without sharing can be neither deleted nor read: it is there all the same.
TEST_F(Uninstall, FileThatStaysEndsWithItsMessageAndNoSuccessBox) {
    files.heldOpen.insert("c:\\kova\\kova.exe");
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
