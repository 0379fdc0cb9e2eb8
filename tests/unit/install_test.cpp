#include "operations/install.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "fake_desktop.h"
#include "fake_platform.h"
#include "operations/installed_paths.h"
#include "operations/shared_files.h"
#include "operations/uninstall.h"
#include "operations/uninstall_entry.h"
#include "packed_setup.h"

namespace {

using ::testing::AnyOf;
using ::testing::Eq;
using ::testing::StartsWith;

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// What a case runs: InstallFiles in one of its modes, or the removal that the uninstall runs.
enum class Mode { Install, Upgrade, Complete, Remove };

const char* ModeName(Mode mode) {
    return mode == Mode::Install    ? "install"
           : mode == Mode::Upgrade  ? "upgrade"
           : mode == Mode::Complete ? "complete"
                                    : "remove";
}

// The word the error boxes end with: "KOVA NOT installed!", "KOVA NOT fully upgraded!" ...
std::string Outcome(Mode mode) {
    return mode == Mode::Upgrade ? "upgraded" : mode == Mode::Remove ? "removed" : "installed";
}

constexpr char kDir[] = "C:\\Program Files\\KOVA";

const char* const kShellKeys[] = {
    "Directory\\shell\\Print\\Command",
    "Drive\\shell\\Print\\Command",
    "Directory\\shell\\Print with Filter...\\Command",
    "Drive\\shell\\Print with Filter...\\Command",
    "KOVA\\DefaultIcon",
};

class InstallTest : public ::testing::Test, protected FakePlatform {
protected:
    InstallTest() {
        payload = {{"KOVA.exe", Text("kova program")}, {"KOVA.hlp", Text("help text")}, {"KOVA.cnt", Text("contents")}};
        registry.AddBinary(RegRoot::LocalMachine, "Software\\KOVA", "config", Bytes(1644, 0));
    }

    void Pack() { files.ownExecutable = SetupFile(strings.Text(23), payload); }

    bool Run(Mode mode, const char* directory = kDir) {
        if (files.ownExecutable.empty()) Pack();
        if (mode == Mode::Remove) return RemoveInstalledFiles(platform, directory) == RemovalOutcome::Removed;
        const InstallMode installMode = mode == Mode::Install   ? InstallMode::Install
                                        : mode == Mode::Upgrade ? InstallMode::Upgrade
                                                                : InstallMode::Complete;
        return InstallFiles(platform, directory, installMode);
    }

    // Uninstall as the dialog runs it for an installation in kDir, the boxes answered in turn (by
    // default declining to open the folder).
    bool UninstallFromTheDialog(std::initializer_list<int> answers = {kAnswerNo}) {
        SetupDialog record{};
        std::strcpy(record.installationDirectory, kDir);
        FakeLauncher launcher;
        FakeQuit quit;
        FakeShellFolders shellFolders;
        messages.answers = answers;
        return RemoveInstallation(platform, launcher, quit, shellFolders, record);
    }

    void AddInstalledFiles(const std::string& directory = kDir) {
        files.AddDirectory("C:\\Program Files");
        files.AddDirectory(directory);
        for (const PayloadFile& entry : payload) {
            if (entry.destination == 0) files.AddFile(directory + "\\" + entry.name, "old " + entry.name);
        }
    }

    bool ConfigurationKept() const { return registry.HasKey(RegRoot::LocalMachine, "Software\\KOVA"); }

    // A failed install takes back all it did: no file, no folder it made, no verb, no icon, no entry,
    // no settings.
    void ExpectNothingLeft() const {
        EXPECT_EQ(files.FilePaths(), std::vector<std::string>{});
        EXPECT_FALSE(files.HasDirectory(kDir));
        for (const char* key : {"Directory\\shell\\Print", "Drive\\shell\\Print", "Directory\\shell\\Print with Filter...",
                                "Drive\\shell\\Print with Filter...", "KOVA"}) {
            EXPECT_FALSE(registry.HasKey(RegRoot::ClassesRoot, key)) << key;
        }
        EXPECT_FALSE(registry.HasKey(RegRoot::LocalMachine, kUninstallEntryKey));
        EXPECT_FALSE(ConfigurationKept());
    }

    // A fresh registry holding only the configuration key, in which `op` on the key `path` fails.
    void FailRegistryAt(RegOp op, const char* path) {
        registry = FakeRegistry();
        registry.AddKey(RegRoot::LocalMachine, "Software\\KOVA");
        registry.failOp = op;
        registry.failPath = path;
        messages.shown.clear();
    }

    std::vector<PayloadFile> payload;
};

TEST_F(InstallTest, InstallWritesFilesSetupCopyShellEntriesAndReportsSuccess) {
    ASSERT_TRUE(Run(Mode::Install));

    EXPECT_TRUE(files.HasDirectory("C:\\Program Files"));
    EXPECT_TRUE(files.HasDirectory(kDir));
    for (const PayloadFile& entry : payload)
        EXPECT_EQ(files.Contents(std::string(kDir) + "\\" + entry.name), entry.body) << entry.name;
    EXPECT_EQ(files.Contents(std::string(kDir) + "\\Setup.exe"), files.ownExecutable);
    EXPECT_EQ(files.OpenHandles(), 0u);

    const std::string command = "\"C:\\Program Files\\KOVA\\KOVA.exe\" dir=\"%1\"";
    const std::string expected[] = {command, command, command + " mode=filtered", command + " mode=filtered",
                                    "C:\\Program Files\\KOVA\\KOVA.exe,0"};
    std::vector<std::string> expectedLog;
    for (size_t i = 0; i < std::size(kShellKeys); ++i) {
        EXPECT_EQ(registry.String(RegRoot::ClassesRoot, kShellKeys[i], ""), expected[i]) << kShellKeys[i];
        const std::string key = std::string("HKCR\\") + kShellKeys[i];
        if (i < 4) expectedLog.push_back("open " + key + " 0x1");  // looking for another program's command
        expectedLog.insert(expectedLog.end(),
                           {"create " + key + " 0xf003f", "setstring " + key + " (default)", "close " + key});
    }
    std::vector<std::string> shellLog;
    std::copy_if(registry.log.begin(), registry.log.end(), std::back_inserter(shellLog),
                 [](const std::string& line) { return line.find(" HKCR\\") != std::string::npos; });
    EXPECT_EQ(shellLog, expectedLog);
    EXPECT_TRUE(ConfigurationKept());

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, strings.Text(20));
    EXPECT_EQ(messages.shown[0].caption, "KOVA Installer");
    EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok | MessageStyle::IconInformation);
}

// Windows' list of installed programs shows KOVA after an install, and an upgrade's refresh brings
// its version and size up to date.
TEST_F(InstallTest, InstallAndUpgradeListKovaAmongInstalledPrograms) {
    const auto value = [&](const char* name) {
        return registry.String(RegRoot::LocalMachine, kUninstallEntryKey, name);
    };
    ASSERT_TRUE(Run(Mode::Install));
    EXPECT_EQ(value("DisplayName"), "KOVA");
    EXPECT_EQ(value("DisplayVersion"), strings.Text(26));
    EXPECT_EQ(value("DisplayIcon"), "C:\\Program Files\\KOVA\\Setup.exe,0");
    EXPECT_EQ(value("InstallLocation"), kDir);
    EXPECT_EQ(value("UninstallString"), "\"C:\\Program Files\\KOVA\\Setup.exe\"");
    EXPECT_EQ(value("Publisher"), std::nullopt);
    EXPECT_EQ(registry.Dword(RegRoot::LocalMachine, kUninstallEntryKey, "NoRepair"), 1u);
    EXPECT_EQ(registry.Dword(RegRoot::LocalMachine, kUninstallEntryKey, "NoModify"), std::nullopt);
    // The payload (29 bytes) and the Setup.exe copy, rounded up to whole KiB.
    EXPECT_EQ(registry.Dword(RegRoot::LocalMachine, kUninstallEntryKey, "EstimatedSize"),
              (files.ownExecutable.size() + 29 + 1023) / 1024);

    registry.AddString(RegRoot::LocalMachine, kUninstallEntryKey, "DisplayVersion", "1.0a");
    payload.push_back({"KOVA.dat", Bytes(5000, 'd')});
    Pack();
    ASSERT_TRUE(Run(Mode::Upgrade));
    EXPECT_EQ(value("DisplayVersion"), strings.Text(26));
    EXPECT_EQ(registry.Dword(RegRoot::LocalMachine, kUninstallEntryKey, "EstimatedSize"),
              (files.ownExecutable.size() + 5029 + 1023) / 1024);
}

// An entry that cannot be written fails the install like a shell verb: reported, and nothing of
// the list entry or the configuration is left for a half-installed KOVA.
TEST_F(InstallTest, ListEntryFailureIsReportedAndLeavesNoEntry) {
    for (RegOp op : {RegOp::Create, RegOp::SetString, RegOp::SetDword}) {
        SCOPED_TRACE(int(op));
        FailRegistryAt(op, kUninstallEntryKey);

        EXPECT_FALSE(Run(Mode::Install));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(
            messages.shown[0].text,
            "Error: the registry key HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KOVA "
            "could not be written, so KOVA is missing from Windows' list of installed programs. KOVA NOT "
            "installed!");
        ExpectNothingLeft();
        EXPECT_EQ(registry.OpenHandles(), 0u);
    }
}

TEST_F(InstallTest, InstallCreatesEveryMissingDirectoryFromTheLeft) {
    ASSERT_TRUE(Run(Mode::Install, "C:\\a\\b\\c"));
    const std::vector<std::string> mkdirs(files.log.begin(), files.log.begin() + 4);
    EXPECT_EQ(mkdirs, (std::vector<std::string>{"mkdir c:", "mkdir c:\\a", "mkdir c:\\a\\b", "mkdir c:\\a\\b\\c"}));
    EXPECT_EQ(files.Contents("C:\\a\\b\\c\\KOVA.exe"), payload[0].body);
}

TEST_F(InstallTest, ExistingFilesAreReplacedWithoutStaleBytes) {
    for (Mode mode : {Mode::Install, Mode::Upgrade}) {
        SCOPED_TRACE(ModeName(mode));
        FakeFileSystem fresh;
        files = std::move(fresh);
        AddInstalledFiles();
        files.AddFile(std::string(kDir) + "\\Setup.exe", Bytes(5000, 0xEE));
        files.ownExecutable.clear();
        ASSERT_TRUE(Run(mode));
        for (const PayloadFile& entry : payload)
            EXPECT_EQ(files.Contents(std::string(kDir) + "\\" + entry.name), entry.body);
        EXPECT_EQ(files.Contents(std::string(kDir) + "\\Setup.exe"), files.ownExecutable);
    }
}

TEST_F(InstallTest, UpgradeRewritesFilesAndListEntryOnlyAndStaysSilent) {
    AddInstalledFiles();
    ASSERT_TRUE(Run(Mode::Upgrade));
    for (const PayloadFile& entry : payload)
        EXPECT_EQ(files.Contents(std::string(kDir) + "\\" + entry.name), entry.body);
    EXPECT_EQ(files.Contents(std::string(kDir) + "\\Setup.exe"), files.ownExecutable);
    // The record of counted files (an empty one for an installation without it), the list entry,
    // then the removal of the record of the refresh under way.
    const std::vector<std::string> countedRecord = {
        "open HKLM\\Software\\KOVA 0x1", "query HKLM\\Software\\KOVA SharedFiles", "close HKLM\\Software\\KOVA",
        "create HKLM\\Software\\KOVA 0x2", "setbinary HKLM\\Software\\KOVA SharedFiles", "close HKLM\\Software\\KOVA"};
    ASSERT_GT(registry.log.size(), countedRecord.size());
    EXPECT_EQ(std::vector<std::string>(registry.log.begin(), registry.log.begin() + 6), countedRecord);
    registry.log.erase(registry.log.begin(), registry.log.begin() + 6);
    const std::vector<std::string> recordDone = {
        "open HKLM\\Software\\KOVA 0x2", "deletevalue HKLM\\Software\\KOVA Unfinished", "close HKLM\\Software\\KOVA"};
    ASSERT_GT(registry.log.size(), recordDone.size());
    const auto entryEnd = registry.log.end() - static_cast<std::ptrdiff_t>(recordDone.size());
    // Besides the entry, only a look for KOVA's verbs, which are not there to rewrite.
    for (auto line = registry.log.begin(); line != entryEnd; ++line)
        EXPECT_THAT(*line, ::testing::AnyOf(::testing::HasSubstr(kUninstallEntryKey), StartsWith("open HKCR\\")));
    EXPECT_EQ(std::vector<std::string>(entryEnd, registry.log.end()), recordDone);
    EXPECT_TRUE(messages.shown.empty());
}

// A directory removed by hand would otherwise fail the refresh at every start.
TEST_F(InstallTest, UpgradeMakesADirectoryRemovedByHand) {
    ASSERT_TRUE(Run(Mode::Upgrade, "C:\\Gone\\KOVA"));
    for (const PayloadFile& entry : payload) EXPECT_EQ(files.Contents("C:\\Gone\\KOVA\\" + entry.name), entry.body);
    EXPECT_EQ(files.Contents("C:\\Gone\\KOVA\\Setup.exe"), files.ownExecutable);
    EXPECT_TRUE(messages.shown.empty());
}

// Started from the copy an earlier install left, the program cannot write over its own file: the
// copy is in place already, whatever spelling of the path names it.
TEST_F(InstallTest, RunningFromTheKeptCopyLeavesItAndCompletes) {
    for (Mode mode : {Mode::Install, Mode::Upgrade}) {
        SCOPED_TRACE(ModeName(mode));
        FakeFileSystem freshFiles;
        files = std::move(freshFiles);
        AddInstalledFiles();
        files.AddFile(std::string(kDir) + "\\Setup.exe", "the kept copy");
        files.ownExecutablePaths = {"C:\\PROGRA~1\\KOVA\\SETUP.EXE", "c:\\program files\\kova\\setup.exe"};
        messages.shown.clear();

        ASSERT_TRUE(Run(mode));
        for (const PayloadFile& entry : payload)
            EXPECT_EQ(files.Contents(std::string(kDir) + "\\" + entry.name), entry.body);
        EXPECT_EQ(files.Contents(std::string(kDir) + "\\Setup.exe"), Text("the kept copy"));
        EXPECT_TRUE(ConfigurationKept());
        if (mode == Mode::Install) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, strings.Text(20));
            EXPECT_EQ(registry.String(RegRoot::ClassesRoot, "KOVA\\DefaultIcon", ""),
                      "C:\\Program Files\\KOVA\\KOVA.exe,0");
        } else {
            EXPECT_TRUE(messages.shown.empty());
        }
    }
}

// A removal that cannot name the files deletes nothing and says nothing: its caller names what is left.
void ExpectNothingRemovedOrSaid(Platform& platform, const FakeMessages& messages, const FakeFileSystem& files) {
    EXPECT_EQ(RemoveInstalledFiles(platform, kDir), RemovalOutcome::PayloadNotRead);
    EXPECT_TRUE(messages.shown.empty());
    for (const std::string& entry : files.log) EXPECT_NE(entry.rfind("delete ", 0), 0u) << entry;
}

// The own file that cannot be read (a path this system cannot spell) is not taken for a setup
// without payload: the message says what went wrong.
TEST_F(InstallTest, OwnFileThatCannotBeReadIsReportedAsSuch) {
    for (Mode mode : {Mode::Install, Mode::Upgrade, Mode::Remove}) {
        SCOPED_TRACE(ModeName(mode));
        files.failOp = FileOp::ReadOwn;
        messages.shown.clear();
        if (mode == Mode::Remove) {
            ExpectNothingRemovedOrSaid(platform, messages, files);
            continue;
        }
        EXPECT_FALSE(Run(mode));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  "Error: SETUP could not read its own program file, which carries the KOVA files. Copy SETUP to a "
                  "folder with a plain name, such as C:\\Temp, and start it from there. KOVA NOT " +
                      Outcome(mode) + "!");
        EXPECT_EQ(messages.shown[0].caption, "Installation Fatal Error");
        EXPECT_TRUE(files.log.empty());
    }
}

// The own file is read a window at a time (1 MiB): a body larger than that is written whole, and
// a read that fails part-way is reported as such; the partly written file is deleted again.
TEST_F(InstallTest, BodyLargerThanTheReadWindowAndReadFailurePartWay) {
    Bytes big(2621440 + 7);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 131 + i / 4099);
    payload = {{"KOVA.exe", big}, {"KOVA.hlp", Text("help text")}};
    Pack();
    ASSERT_TRUE(Run(Mode::Install));
    EXPECT_EQ(files.Contents(std::string(kDir) + "\\KOVA.exe"), big);
    EXPECT_EQ(files.Contents(std::string(kDir) + "\\Setup.exe"), files.ownExecutable);
    EXPECT_GT(files.ownReads, 2u);

    for (const uint64_t failing : {uint64_t{1} << 20, files.ownExecutable.size() - 3}) {
        SCOPED_TRACE(failing);
        files = FakeFileSystem();
        Pack();
        files.failOwnReadAt = failing;
        messages.shown.clear();
        EXPECT_FALSE(Run(Mode::Install));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  "Error: SETUP could not read its own program file, which carries the KOVA files. Copy SETUP to a "
                  "folder with a plain name, such as C:\\Temp, and start it from there. KOVA NOT installed!");
        EXPECT_FALSE(files.HasFile(std::string(kDir) + "\\KOVA.exe"));
        EXPECT_FALSE(files.HasFile(std::string(kDir) + "\\Setup.exe"));
        EXPECT_EQ(files.OpenHandles(), 0u);
        EXPECT_FALSE(registry.HasKey(RegRoot::LocalMachine, "Software\\KOVA"));
    }
}

TEST_F(InstallTest, RemoveDeletesPayloadOnlyAndPassesOverMissingFiles) {
    AddInstalledFiles();
    files.AddFile(std::string(kDir) + "\\Setup.exe", "setup");
    ASSERT_TRUE(files.Delete((std::string(kDir) + "\\KOVA.hlp").c_str()));
    files.log.clear();

    ASSERT_TRUE(Run(Mode::Remove));
    for (const PayloadFile& entry : payload) EXPECT_FALSE(files.HasFile(std::string(kDir) + "\\" + entry.name));
    EXPECT_TRUE(files.HasFile(std::string(kDir) + "\\Setup.exe"));
    EXPECT_TRUE(files.HasDirectory(kDir));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(registry.log.empty());
}

// A system-directory file is shared: an installation counts itself as one user under SharedDLLs
// (a file already there without a count has had one user before), an upgrade's refresh does not
// count again, and an uninstall deletes the file only when its count reaches zero. An install that
// fails after counting puts the file and its count back as it found them.
TEST_F(InstallTest, SystemDirectoryFilesAreReferenceCounted) {
    payload.push_back({"kovahelp.dll", Text("new shared library"), 1});
    const std::string systemFile = files.systemDirectory + "\\kovahelp.dll";
    const auto count = [&] { return registry.Dword(RegRoot::LocalMachine, kSharedDllsKey, systemFile); };
    struct Case {
        const char* what;
        bool fileThere;
        std::optional<uint32_t> countBefore;
        std::optional<uint32_t> afterInstall;
        bool keptAfterRemove;
        std::optional<uint32_t> afterRemove;
    };
    const Case cases[] = {
        {"written by the setup", false, std::nullopt, 1, false, std::nullopt},
        {"there before without a count", true, std::nullopt, 2, true, 1},
        {"there before with a count", true, 3, 4, true, 3},
        {"gone but still counted", false, 1, 2, true, 1},
    };
    const auto before = [&](const Case& c) {
        registry = FakeRegistry();
        files = FakeFileSystem();
        if (c.fileThere) files.AddFile(systemFile, "shared library already there");
        if (c.countBefore) registry.AddDword(RegRoot::LocalMachine, kSharedDllsKey, systemFile, *c.countBefore);
        Pack();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        before(c);
        ASSERT_TRUE(Run(Mode::Install));
        EXPECT_EQ(files.Contents(systemFile),
                  Text(c.fileThere ? "shared library already there" : "new shared library"));
        EXPECT_EQ(count(), c.afterInstall);
        ASSERT_TRUE(Run(Mode::Upgrade));
        EXPECT_EQ(count(), c.afterInstall);
        ASSERT_TRUE(Run(Mode::Remove));
        EXPECT_EQ(files.HasFile(systemFile), c.keptAfterRemove);
        EXPECT_EQ(count(), c.afterRemove);
        EXPECT_EQ(registry.OpenHandles(), 0u);

        before(c);
        files.failOp = FileOp::Create;
        files.failPath = std::string(kDir) + "\\~Setup.exe";
        EXPECT_FALSE(Run(Mode::Install));
        EXPECT_EQ(files.HasFile(systemFile), c.fileThere);
        EXPECT_EQ(count(), c.countBefore);
    }
}

// A newer setup's refresh may carry a system file the installation never counted: the uninstall
// releases only the files the installation recorded as counted, so another program's count and file
// stay. An installation from before the record releases every system file of the archive.
TEST_F(InstallTest, UninstallReleasesOnlyTheSystemFilesTheInstallationCounted) {
    const std::string systemFile = files.systemDirectory + "\\kovahelp.dll";
    const std::string keptCopy = std::string(kDir) + "\\Setup.exe";
    const PayloadFile shared{"kovahelp.dll", Text("new shared library"), 1};
    const auto count = [&] { return registry.Dword(RegRoot::LocalMachine, kSharedDllsKey, systemFile); };
    // When the record goes: never; with an installation from before it (before the refresh); after
    // a refresh of a setup that wrote none; or after the install, with no refresh at all.
    enum class NoRecord { Never, BeforeRefresh, AfterRefresh, NoRefresh };
    struct Case {
        const char* what;
        bool installedWithIt;      // the installing setup carried the system file too
        bool fileThere;            // put there by another program
        std::optional<uint32_t> otherCount;
        NoRecord noRecord;
        bool fromKeptCopy;         // the uninstall runs from the installation's Setup.exe
        bool keptAfterUninstall;
        std::optional<uint32_t> countAfterUninstall;
    };
    const Case cases[] = {
        {"another program's file counted once", false, true, 1, NoRecord::Never, false, true, 1},
        {"another program's file without a count", false, true, std::nullopt, NoRecord::Never, false, true, std::nullopt},
        {"written by the refresh, never counted", false, false, std::nullopt, NoRecord::Never, false, true, std::nullopt},
        {"our own count", true, false, std::nullopt, NoRecord::Never, false, false, std::nullopt},
        {"our own count beside another program's", true, true, 1, NoRecord::Never, false, true, 1},
        {"another program's file, installed before the record", false, true, 1, NoRecord::BeforeRefresh, true, true, 1},
        {"another program's file, no record after the refresh", false, true, 1, NoRecord::AfterRefresh, false, true, 1},
        {"our own count, no record after the refresh", true, false, std::nullopt, NoRecord::AfterRefresh, false, true,
         1},
        {"our own count, no record, removed by its own setup", true, false, std::nullopt, NoRecord::NoRefresh, true,
         false, std::nullopt},
        {"our own count, no record, removed by another setup", true, false, std::nullopt, NoRecord::NoRefresh, false,
         true, 1},
    };
    const auto removeRecord = [&] {
        RegKey key = 0;
        ASSERT_TRUE(registry.Open(RegRoot::LocalMachine, "Software\\KOVA", RegAccess::SetValue, key));
        ASSERT_TRUE(registry.DeleteValue(key, kCountedFilesValue));
        registry.Close(key);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registry = FakeRegistry();
        files = FakeFileSystem();
        registry.AddBinary(RegRoot::LocalMachine, "Software\\KOVA", "config", Bytes(1644, 0));
        if (c.fileThere) files.AddFile(systemFile, "another program's library");
        if (c.otherCount) registry.AddDword(RegRoot::LocalMachine, kSharedDllsKey, systemFile, *c.otherCount);
        payload = {{"KOVA.exe", Text("kova program")}};
        if (c.installedWithIt) payload.push_back(shared);
        Pack();
        ASSERT_TRUE(Run(Mode::Install));
        if (c.noRecord == NoRecord::BeforeRefresh || c.noRecord == NoRecord::NoRefresh) removeRecord();

        if (c.noRecord != NoRecord::NoRefresh) {
            payload = {{"KOVA.exe", Text("kova program")}, shared};
            Pack();
            ASSERT_TRUE(Run(Mode::Upgrade));
            EXPECT_TRUE(registry.Binary(RegRoot::LocalMachine, "Software\\KOVA", kCountedFilesValue).has_value());
        }
        if (c.noRecord == NoRecord::AfterRefresh) removeRecord();

        if (c.fromKeptCopy) files.ownExecutablePaths.insert(keptCopy);
        ASSERT_TRUE(UninstallFromTheDialog());
        EXPECT_EQ(files.HasFile(systemFile), c.keptAfterUninstall);
        EXPECT_EQ(count(), c.countAfterUninstall);
        EXPECT_FALSE(files.HasFile(std::string(kDir) + "\\KOVA.exe"));
    }
}

// Another program's Print verb is kept in KOVA's key when the install replaces it, and the uninstall
// puts it back instead of deleting the verb; KOVA's own command (today's form or the unquoted one of
// older setups) is not kept, and a second install (one that completes an unfinished one) keeps the
// first program's command, not KOVA's. A command the setup cannot keep stops the install before
// it is written over.
TEST_F(InstallTest, AnotherProgramsPrintVerbIsKeptAndPutBack) {
    constexpr char kDriveCommand[] = "Drive\\shell\\Print\\Command";
    const std::string lister = "\"C:\\Tools\\lister.exe\" /print \"%1\"";
    struct Case {
        const char* what;
        RegType type;
        std::string before;
        int installs;
        std::optional<std::string> kept;           // in KOVA's key after the install
        std::optional<std::string> afterUninstall;  // the command after the uninstall
    };
    const Case cases[] = {
        {"another program's", RegType::String, lister, 1, lister, lister},
        {"another program's, installed twice", RegType::String, lister, 2, lister, lister},
        {"KOVA's unquoted, of an older setup", RegType::String, std::string(kDir) + "\\KOVA.exe dir=\"%1\"", 1,
         std::nullopt, std::nullopt},
        {"an empty one", RegType::String, "", 1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registry = FakeRegistry();
        files = FakeFileSystem();
        registry.AddBinary(RegRoot::LocalMachine, "Software\\KOVA", "config", Bytes(1644, 0));
        registry.AddValue(RegRoot::ClassesRoot, kDriveCommand, "", c.type, Text(c.before + '\0'));
        for (int i = 0; i < c.installs; ++i) ASSERT_TRUE(Run(Mode::Install));
        EXPECT_EQ(registry.String(RegRoot::ClassesRoot, kDriveCommand, ""),
                  "\"" + std::string(kDir) + "\\KOVA.exe\" dir=\"%1\"");
        EXPECT_EQ(registry.String(RegRoot::LocalMachine, "Software\\KOVA", kDriveCommand), c.kept);

        ASSERT_TRUE(UninstallFromTheDialog());
        EXPECT_EQ(registry.String(RegRoot::ClassesRoot, kDriveCommand, ""), c.afterUninstall);
        EXPECT_FALSE(registry.HasKey(RegRoot::ClassesRoot, "Directory\\shell\\Print"));
        EXPECT_FALSE(registry.HasKey(RegRoot::LocalMachine, "Software\\KOVA"));
    }

    // An install that fails after it replaced the verb puts the other program's command back.
    registry = FakeRegistry();
    files = FakeFileSystem();
    registry.AddValue(RegRoot::ClassesRoot, kDriveCommand, "", RegType::String, Text(lister + '\0'));
    registry.failOp = RegOp::SetString;
    registry.failPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KOVA";
    EXPECT_FALSE(Run(Mode::Install));
    EXPECT_EQ(registry.String(RegRoot::ClassesRoot, kDriveCommand, ""), lister);

    registry = FakeRegistry();
    files = FakeFileSystem();
    messages.shown.clear();
    registry.AddValue(RegRoot::ClassesRoot, kDriveCommand, "", RegType::Dword, Bytes{1, 0, 0, 0});
    EXPECT_FALSE(Run(Mode::Install));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Error: HKEY_CLASSES_ROOT\\Drive\\shell\\Print\\Command holds another program's command, which SETUP "
              "cannot keep to restore later. KOVA NOT installed!");
    EXPECT_EQ(registry.Dword(RegRoot::ClassesRoot, kDriveCommand, ""), 1u);
}

// A record of the counted files that cannot be read (of another type, longer than any record this
// setup writes, or with its last path unended) releases nothing: the system file and every count
// stay, and the uninstall says so before its closing box.
TEST_F(InstallTest, UnreadableRecordOfCountedFilesReleasesNothing) {
    const std::string systemFile = files.systemDirectory + "\\kovahelp.dll";
    payload.push_back({"kovahelp.dll", Text("new shared library"), 1});
    const std::string listed = systemFile + std::string(1, '\0');
    struct Case {
        const char* what;
        RegType type;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a text", RegType::String, Text(listed)},
        {"too long", RegType::Binary, Bytes(kMaxArchiveEntries * kMaxPath + 1, 'a')},
        {"unterminated", RegType::Binary, Text(systemFile)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registry = FakeRegistry();
        files = FakeFileSystem();
        registry.AddBinary(RegRoot::LocalMachine, "Software\\KOVA", "config", Bytes(1644, 0));
        ASSERT_TRUE(Run(Mode::Install));
        ASSERT_EQ(registry.Dword(RegRoot::LocalMachine, kSharedDllsKey, systemFile), 1u);
        registry.AddValue(RegRoot::LocalMachine, "Software\\KOVA", kCountedFilesValue, c.type, c.bytes);
        messages.shown.clear();

        ASSERT_TRUE(UninstallFromTheDialog({kAnswerOk, kAnswerNo}));
        EXPECT_TRUE(files.HasFile(systemFile));
        EXPECT_EQ(registry.Dword(RegRoot::LocalMachine, kSharedDllsKey, systemFile), 1u);
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_EQ(messages.shown[0].text,
                  "KOVA's record of its shared files (HKEY_LOCAL_MACHINE\\Software\\KOVA, \"SharedFiles\") cannot be "
                  "read: its files in C:\\WINDOWS\\system32 are left in place, with their counts.");
        EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok | MessageStyle::IconWarning);
        EXPECT_FALSE(files.HasFile(std::string(kDir) + "\\KOVA.exe"));
    }
}

// A junction or symbolic link would take what the setup writes and deletes, with its rights, into
// another folder: an installation folder that is one, or that is inside one, is refused in every
// mode before anything is written or deleted, and the message names the link.
TEST_F(InstallTest, ReparsePointsAreNeverFollowed) {
    const char* const links[] = {"C:\\Program Files\\KOVA", "C:\\Program Files"};
    for (const char* link : links) {
        for (Mode mode : {Mode::Install, Mode::Upgrade, Mode::Remove}) {
            SCOPED_TRACE(std::string(link) + " " + ModeName(mode));
            files = FakeFileSystem();
            files.AddDirectory(kDir);
            files.AddReparsePoint(link, true);
            files.AddFile(std::string(kDir) + "\\KOVA.exe", "elsewhere");
            messages.shown.clear();
            EXPECT_FALSE(Run(mode));
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, "Error: the folder \"" + std::string(link) +
                                                  "\" is a junction or a symbolic link to another folder. Please "
                                                  "choose an installation directory that is neither a link nor inside "
                                                  "one. KOVA NOT " + Outcome(mode) + "!");
            EXPECT_TRUE(files.log.empty());
            EXPECT_EQ(files.Contents(std::string(kDir) + "\\KOVA.exe"), Text("elsewhere"));
        }
    }
}

// A name planted at a partial file's place, a second name of a file the planter could not change
// himself, is deleted, never written through: the file it names keeps its bytes in every mode that
// writes, for KOVA's files, the kept copy and a system file alike.
TEST_F(InstallTest, PartialFileNameLinkedToAnotherFileLeavesThatFileAlone) {
    payload.push_back({"kovahelp.dll", Text("new shared library"), 1});
    const std::string victim = "C:\\Windows\\win.ini";
    const std::string partials[] = {std::string(kDir) + "\\~KOVA.exe", std::string(kDir) + "\\~KOVA.cnt",
                                    std::string(kDir) + "\\~Setup.exe", files.systemDirectory + "\\~kovahelp.dll"};
    for (Mode mode : {Mode::Install, Mode::Complete, Mode::Upgrade}) {
        for (const std::string& partial : partials) {
            SCOPED_TRACE(std::string(ModeName(mode)) + " " + partial);
            files = FakeFileSystem();
            AddInstalledFiles();
            files.AddDirectory("C:\\Windows");
            files.AddFile(victim, "[fonts]");
            files.AddHardLink(partial, victim);
            messages.shown.clear();
            ASSERT_TRUE(Run(mode));
            EXPECT_EQ(files.Contents(victim), Text("[fonts]"));
            EXPECT_FALSE(files.HasFile(partial));
            EXPECT_EQ(files.Contents(std::string(kDir) + "\\KOVA.cnt"), Text("contents"));
            EXPECT_EQ(files.Contents(files.systemDirectory + "\\kovahelp.dll"), Text("new shared library"));
        }
    }
}

// The installation folder is held before the first file is written into it. A folder that users
// other than the administrators can change (a user's, or one an interrupted install left) is given
// the administrators' access, where all it holds is KOVA's; one that only administrators can change
// keeps its access, and what else it holds must be as safe. A file that lands outside the held
// folder (a folder on the way swapped for a junction) fails the install.
TEST_F(InstallTest, InstallationFolderIsHeldAndMadeSafeBeforeItIsWritten) {
    enum class Access { New, Administrators, Users, UsersUnprotectable };
    struct Case {
        const char* what;
        Access access;
        std::vector<std::string> held;        // names already in the folder
        std::vector<std::string> changeable;  // those of them that users can change
        bool swapped;
        std::string message;  // empty: success
    };
    const std::string dir = kDir;
    const std::string ends = "KOVA NOT ";
    const Case cases[] = {
        {"new folder", Access::New, {}, {}, false, ""},
        {"a user's empty folder", Access::Users, {}, {}, false, ""},
        {"a user's folder with KOVA's files and partial files", Access::Users,
         {"KOVA.exe", "kova.HLP", "Setup.exe", "~KOVA.cnt"}, {"KOVA.exe", "Setup.exe"}, false, ""},
        {"an administrators' folder with another program's files", Access::Administrators,
         {"other.dll", "Data"}, {}, false, ""},
        {"a user's folder whose access stays", Access::UsersUnprotectable, {}, {}, false,
         "Error: the access to \"" + dir + "\" could not be limited to administrators, so other users could replace "
         "KOVA's files there. Please choose another directory. " + ends},
        {"a user's folder with other files", Access::Users, {"KOVA.exe", "notes.txt"}, {}, false,
         "Error: users other than administrators can change the directory \"" + dir + "\", and it holds files that "
         "are not KOVA's, whose access the setup leaves as it is. Please choose a new or empty directory. " + ends},
        {"an administrators' folder with a library a user can change", Access::Administrators,
         {"KOVA.exe", "version.dll"}, {"KOVA.exe", "version.dll"}, false,
         "Error: users other than administrators can change \"" + dir + "\\version.dll\", which is in the "
         "installation directory, so KOVA would not be safe beside it. Please choose another directory. " + ends},
        {"an administrators' folder with a subfolder a user can change", Access::Administrators, {"Plugins"},
         {"Plugins"}, false,
         "Error: users other than administrators can change \"" + dir + "\\plugins\", which is in the "
         "installation directory, so KOVA would not be safe beside it. Please choose another directory. " + ends},
        {"a folder swapped after it was held", Access::Users, {}, {}, true,
         "Error: the file \"" + dir + "\\KOVA.exe\" could not be written; "},
    };
    const std::string key = "c:\\program files\\kova";
    for (Mode mode : {Mode::Install, Mode::Upgrade}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ModeName(mode)) + " " + c.what);
            files = FakeFileSystem();
            files.AddDirectory("C:\\Program Files");
            if (c.access != Access::New) files.AddDirectory(kDir);
            if (c.access == Access::Users) files.changeableByOthers.insert(key);
            if (c.access == Access::UsersUnprotectable) files.unprotectableFolders.insert(key);
            for (const std::string& name : c.held) {
                const std::string path = dir + "\\" + name;
                if (name == "Data" || name == "Plugins") {
                    files.AddDirectory(path);
                } else {
                    files.AddFile(path, "kept " + name);
                }
            }
            for (const std::string& name : c.changeable) {
                std::string lower = key + "\\" + name;
                std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
                files.changeableByOthers.insert(lower);
            }
            if (c.swapped) files.swappedFolders.insert(key);
            messages.shown.clear();
            EXPECT_EQ(Run(mode), c.message.empty());
            // Only a folder users could change, and that holds nothing but KOVA's, gets new access.
            const bool madeSafe = c.access == Access::New || (c.access == Access::Users && (c.message.empty() || c.swapped));
            EXPECT_EQ(files.protectedFolders.count(key), madeSafe ? 1u : 0u);
            if (c.message.empty()) {
                const auto held = std::find(files.log.begin(), files.log.end(), "hold " + key);
                const auto written = std::find_if(files.log.begin(), files.log.end(),
                                                  [](const std::string& line) { return line.starts_with("createnew"); });
                EXPECT_LT(held, written);
                EXPECT_EQ(files.Contents(dir + "\\KOVA.exe"), Text("kova program"));
            } else {
                ASSERT_EQ(messages.shown.size(), 1u);
                EXPECT_THAT(messages.shown[0].text, StartsWith(c.message));
                if (!c.swapped) {
                    EXPECT_FALSE(std::any_of(files.log.begin(), files.log.end(),
                                             [](const std::string& line) { return line.starts_with("createnew"); }));
                }
                for (const std::string& name : c.held) {
                    if (files.HasFile(dir + "\\" + name)) {
                        EXPECT_EQ(files.Contents(dir + "\\" + name), Text("kept " + name));
                    }
                }
            }
        }
    }
}

// A system file that is there but that the setup cannot open for reading is another program's file
// all the same: it is not written over, and it counts as there before.
TEST_F(InstallTest, SystemFileThatCannotBeReadIsLeftAsItIs) {
    payload.push_back({"kovahelp.dll", Text("new shared library"), 1});
    const std::string systemFile = files.systemDirectory + "\\kovahelp.dll";
    files.AddFile(systemFile, "another program's library");
    files.failOp = FileOp::CanOpen;
    files.failPath = systemFile;
    ASSERT_TRUE(Run(Mode::Install));
    EXPECT_EQ(files.Contents(systemFile), Text("another program's library"));
    EXPECT_EQ(registry.Dword(RegRoot::LocalMachine, kSharedDllsKey, systemFile), 2u);
}

// A count that cannot be read or written leaves the file where it is, and the uninstall is no failure.
TEST_F(InstallTest, SharedFileStaysWhenItsCountCannotBeUsed) {
    payload.push_back({"kovahelp.dll", Text("new shared library"), 1});
    const std::string systemFile = files.systemDirectory + "\\kovahelp.dll";
    struct Case {
        const char* what;
        std::optional<RegOp> failing;
        std::optional<RegType> countType;  // a count of 1 stored as a value of this other type
    };
    const Case cases[] = {
        {"key cannot be opened", RegOp::Open, std::nullopt},
        {"count cannot be read", RegOp::Query, std::nullopt},
        {"count cannot be lowered", RegOp::SetDword, std::nullopt},
        {"count is a text", std::nullopt, RegType::String},
        {"count is four binary bytes", std::nullopt, RegType::Binary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registry = FakeRegistry();
        files = FakeFileSystem();
        files.AddFile(systemFile, "shared");
        if (c.countType) {
            registry.AddValue(RegRoot::LocalMachine, kSharedDllsKey, systemFile, *c.countType, {1, 0, 0, 0});
        } else {
            registry.AddDword(RegRoot::LocalMachine, kSharedDllsKey, systemFile, c.failing == RegOp::SetDword ? 2 : 1);
        }
        registry.AddBinary(RegRoot::LocalMachine, "Software\\KOVA", kCountedFilesValue, Text(systemFile + '\0'));
        registry.failOp = c.failing;
        Pack();
        EXPECT_TRUE(Run(Mode::Remove));
        EXPECT_TRUE(files.HasFile(systemFile));
        EXPECT_TRUE(messages.shown.empty());
    }
}

// Without a usable archive nothing is written in any mode; the configuration key goes only when
// installing (the uninstall removes its keys itself). An archive with no entries has nothing to
// install and is refused as damaged.
TEST_F(InstallTest, MissingOrDamagedArchiveWritesNothing) {
    const Bytes noArchive = Text("MZ a setup image without payload");
    Bytes damaged = SetupFile(strings.Text(23), payload);
    damaged.erase(damaged.end() - 3, damaged.end());  // the last body runs past the end of the file
    const Bytes empty = SetupFile(strings.Text(23), {});
    for (const Bytes& own : {noArchive, damaged, empty}) {
        for (Mode mode : {Mode::Install, Mode::Upgrade, Mode::Remove}) {
            SCOPED_TRACE(ModeName(mode));
            FakeRegistry freshRegistry;
            registry = std::move(freshRegistry);
            registry.AddKey(RegRoot::LocalMachine, "Software\\KOVA");
            FakeFileSystem freshFiles;
            files = std::move(freshFiles);
            files.ownExecutable = own;
            messages.shown.clear();
            if (mode == Mode::Remove) {
                ExpectNothingRemovedOrSaid(platform, messages, files);
                continue;
            }

            EXPECT_FALSE(Run(mode));
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text,
                      "Error: SETUP did not have an embedded installation information. KOVA NOT installed!");
            EXPECT_EQ(messages.shown[0].caption, "Installation Fatal Error");
            EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok | MessageStyle::IconError);
            EXPECT_TRUE(files.log.empty());
            const std::vector<std::string> expected =
                mode != Mode::Install ? std::vector<std::string>{}
                                      : std::vector<std::string>{"delete HKLM\\" + std::string(kUninstallEntryKey),
                                                                 "delete HKLM\\Software\\KOVA"};
            EXPECT_EQ(registry.log, expected);
        }
    }
}

// The longest accepted directory per mode: install is bound by the filtered command string,
// upgrade by the partial copy of the setup program ("\~Setup.exe"), remove, as every mode checks
// the partial names beside the payload's, by "\~KOVA.exe".
TEST_F(InstallTest, DirectoryTooLongForAnyBuiltPathIsRefusedBeforeWriting) {
    struct Case {
        Mode mode;
        size_t longest;
    };
    const Case cases[] = {{Mode::Install, 225}, {Mode::Upgrade, 248}, {Mode::Remove, 249}};
    for (const Case& c : cases) {
        for (size_t length : {c.longest, c.longest + 1, size_t{259}, size_t{400}}) {
            SCOPED_TRACE(std::string(ModeName(c.mode)) + " " + std::to_string(length));
            std::string directory = "C:\\" + std::string(length - 3, 'k');
            FakeRegistry freshRegistry;
            registry = std::move(freshRegistry);
            registry.AddKey(RegRoot::LocalMachine, "Software\\KOVA");
            FakeFileSystem freshFiles;
            files = std::move(freshFiles);
            files.AddDirectory(directory);
            messages.shown.clear();

            const bool done = Run(c.mode, directory.c_str());
            EXPECT_EQ(done, length <= c.longest);
            if (done) continue;
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, "Error: the installation directory \"" + directory.substr(0, 259) +
                                                  "\" is too long: the path of a KOVA file in it would exceed 259 "
                                                  "characters. Please choose a shorter directory. KOVA NOT " +
                                                  Outcome(c.mode) + "!");
            EXPECT_EQ(messages.shown[0].caption, "Installation Fatal Error");
            EXPECT_TRUE(files.log.empty());
            EXPECT_EQ(ConfigurationKept(), c.mode != Mode::Install);
            EXPECT_FALSE(registry.HasKey(RegRoot::ClassesRoot, "KOVA\\DefaultIcon"));
        }
    }
}

TEST_F(InstallTest, EmptyDirectoryIsRefusedInEveryMode) {
    for (Mode mode : {Mode::Install, Mode::Upgrade, Mode::Remove}) {
        SCOPED_TRACE(ModeName(mode));
        files.AddFile("C:\\KOVA.exe", "a file in the root");
        messages.shown.clear();
        EXPECT_FALSE(Run(mode, ""));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, "Installation Fatal Error");
        EXPECT_EQ(messages.shown[0].text,
                  "Error: no installation directory was given. KOVA NOT " + Outcome(mode) + "!");
        EXPECT_TRUE(files.log.empty());
        EXPECT_TRUE(files.HasFile("C:\\KOVA.exe"));
    }
}

// Each file that cannot be created, written, flushed, closed or renamed into place is named in the
// one error box; the partial file is gone, the file under its own name is the old one (an upgrade's)
// or none, no shell verb points at a missing KOVA.exe and Install will be offered again.
TEST_F(InstallTest, FileFailureIsReportedWithItsNameAndNoSuccess) {
    const char* const names[] = {"KOVA.exe", "KOVA.hlp", "KOVA.cnt", "Setup.exe"};
    for (FileOp op : {FileOp::Create, FileOp::Write, FileOp::Flush, FileOp::Close, FileOp::Rename}) {
        for (const char* name : names) {
            for (Mode mode : {Mode::Install, Mode::Upgrade}) {
                const std::string path = std::string(kDir) + "\\" + name;
                const std::string partial = std::string(kDir) + "\\~" + name;
                SCOPED_TRACE(std::string(ModeName(mode)) + " " + path + " op " + std::to_string(int(op)));
                FakeRegistry freshRegistry;
                registry = std::move(freshRegistry);
                registry.AddKey(RegRoot::LocalMachine, "Software\\KOVA");
                FakeFileSystem freshFiles;
                files = std::move(freshFiles);
                files.AddDirectory("C:\\Program Files");
                if (mode == Mode::Upgrade) {
                    files.AddDirectory(kDir);
                    files.AddFile(path, "old " + std::string(name));
                }
                files.failOp = op;
                files.failPath = op == FileOp::Rename ? path : partial;
                messages.shown.clear();

                EXPECT_FALSE(Run(mode));
                ASSERT_EQ(messages.shown.size(), 1u);
                EXPECT_EQ(messages.shown[0].caption, "Installation Fatal Error");
                // The cause named is the one that fits the step that failed.
                const std::string cause = op == FileOp::Create   ? "it could not be created: the folder may be "
                                                                   "protected or missing"
                                          : op == FileOp::Rename ? "a file or folder of that name is in the way, or in "
                                                                   "use"
                                                                 : "the disk may be full";
                EXPECT_EQ(messages.shown[0].text,
                          mode == Mode::Install
                              ? "Error: the file \"" + path + "\" could not be written; " + cause +
                                    ". KOVA NOT installed!"
                              : "Error: the file \"" + path +
                                    "\" could not be written; it may be in use, the disk may be full or the folder may "
                                    "be protected. KOVA NOT upgraded! The upgrade will be tried again the next time "
                                    "SETUP starts.");
                EXPECT_EQ(files.Contents(path), mode == Mode::Upgrade ? Text("old " + std::string(name)) : Bytes{});
                EXPECT_EQ(files.HasFile(path), mode == Mode::Upgrade);
                EXPECT_FALSE(files.HasFile(partial));
                EXPECT_EQ(files.OpenHandles(), 0u);
                EXPECT_EQ(registry.KeyCount(), 1u + (mode == Mode::Upgrade ? 1u : 0u));  // HKLM "Software" remains
                EXPECT_EQ(ConfigurationKept(), mode == Mode::Upgrade);
                if (mode == Mode::Install) ExpectNothingLeft();
            }
        }
    }
}

TEST_F(InstallTest, DirectoryThatCannotBeCreatedIsReported) {
    files.AddDirectory("C:\\Program Files");
    files.failOp = FileOp::MakeDirectory;
    EXPECT_FALSE(Run(Mode::Install));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Error: the installation directory \"C:\\Program Files\\KOVA\" could not be made or opened. KOVA NOT "
              "installed!");
    EXPECT_FALSE(registry.HasKey(RegRoot::ClassesRoot, "KOVA\\DefaultIcon"));
}

TEST_F(InstallTest, ShellEntryFailureIsReportedAndNothingClaimsSuccess) {
    for (RegOp op : {RegOp::Create, RegOp::SetString}) {
        for (const char* key : kShellKeys) {
            SCOPED_TRACE(std::string(key) + " op " + std::to_string(int(op)));
            FailRegistryAt(op, key);

            EXPECT_FALSE(Run(Mode::Install));
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, std::string("Error: the registry key HKEY_CLASSES_ROOT\\") + key +
                                                  " could not be written, so the Print commands are not available. "
                                                  "KOVA NOT installed!");
            EXPECT_EQ(registry.OpenHandles(), 0u);
            ExpectNothingLeft();
        }
    }
}

TEST_F(InstallTest, RemoveReportsAFileThatStays) {
    AddInstalledFiles();
    files.failOp = FileOp::Delete;
    files.failPath = std::string(kDir) + "\\KOVA.hlp";
    Pack();
    EXPECT_EQ(RemoveInstalledFiles(platform, kDir), RemovalOutcome::FilesLeft);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Error: these files could not be deleted and are left in place:\n"
              "C:\\Program Files\\KOVA\\KOVA.hlp\n\n"
              "KOVA's registry entries are removed. Please delete the files by hand, with the copy of SETUP in "
              "C:\\Program Files\\KOVA. KOVA NOT fully removed!");
    EXPECT_EQ(messages.shown[0].caption, "Installation Fatal Error");
    EXPECT_FALSE(files.HasFile(std::string(kDir) + "\\KOVA.exe"));
    EXPECT_FALSE(files.HasFile(std::string(kDir) + "\\KOVA.cnt"));
}

// Every single file and registry operation of each mode, failed in turn: nothing crashes, a
// success box only ever follows complete success, nothing lands outside the directory, every
// handle is closed, and a registered shell verb always finds its KOVA.exe.
TEST_F(InstallTest, EveryOperationFailedInTurn) {
    payload.push_back({"kovahelp.dll", Text("shared"), 1});
    const std::string systemFile = "c:\\windows\\system32\\kovahelp.dll";
    const std::string inside = "c:\\program files\\kova\\";
    for (Mode mode : {Mode::Install, Mode::Upgrade, Mode::Remove}) {
        for (bool registryFault : {false, true}) {
            for (size_t call = 1;; ++call) {
                SCOPED_TRACE(std::string(ModeName(mode)) + (registryFault ? " registry" : " file") + " call " +
                             std::to_string(call));
                FakeRegistry freshRegistry;
                registry = std::move(freshRegistry);
                registry.AddKey(RegRoot::LocalMachine, "Software\\KOVA");
                FakeFileSystem freshFiles;
                files = std::move(freshFiles);
                if (mode != Mode::Install) AddInstalledFiles();
                Pack();
                (registryFault ? registry.failAtCall : files.failAtCall) = call;
                messages.shown.clear();

                const bool done = Run(mode);
                const bool injected = registryFault ? registry.calls >= call : files.calls >= call;

                ASSERT_LE(messages.shown.size(), 1u);
                const bool success = !messages.shown.empty() && messages.shown[0].caption == "KOVA Installer";
                EXPECT_EQ(success, done && mode == Mode::Install);
                // A removal that cannot read the names of the files says nothing: its caller names what is left.
                if (!done && mode != Mode::Remove) ASSERT_EQ(messages.shown.size(), 1u);
                if (!done && !messages.shown.empty()) {
                    EXPECT_EQ(messages.shown[0].caption, "Installation Fatal Error");
                }
                if (!done && mode == Mode::Install) ExpectNothingLeft();
                for (const std::string& path : files.FilePaths()) {
                    EXPECT_THAT(path, AnyOf(StartsWith(inside), Eq(systemFile)));
                }
                EXPECT_EQ(files.OpenHandles(), 0u);
                EXPECT_EQ(registry.OpenHandles(), 0u);
                if (registry.HasKey(RegRoot::ClassesRoot, "Directory\\shell\\Print\\Command")) {
                    EXPECT_EQ(files.Contents(inside + "kova.exe"), payload[0].body);
                }
                if (!injected) {
                    EXPECT_TRUE(done);
                    break;
                }
            }
        }
    }
}

}  // namespace
