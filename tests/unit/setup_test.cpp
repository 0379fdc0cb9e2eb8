/*
 * Exercises the setup program from end to end over a fake platform of registry, files, message
 * boxes and process. Covered are storing settings before an install, and the start-up upgrade
 * check. That check converts older stored settings, moves version-1.0 settings into config, and
 * refreshes installed files, putting the settings back when a refresh fails. Also covered are the
 * dialog's commands after the check and every stored state from start to Uninstall. Each test
 * arranges registry and file contents and runs the code. It then asserts registry values, the
 * ordered log of registry operations, the files written, and each box's full text, caption and
 * style.
 */
#include "setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "configuration/registry_keys.h"
#include "configuration/unfinished_work.h"
#include "dialog/installation_state.h"
#include "fake_controls.h"
#include "fake_desktop.h"
#include "fake_platform.h"
#include "operations/install.h"
#include "operations/finish_unfinished_work.h"
#include "operations/install_command.h"
#include "operations/installed_paths.h"
#include "operations/uninstall.h"
#include "operations/uninstall_entry.h"
#include "packed_setup.h"
#include "resources/resource_ids.h"
#include "setup_image.h"
#include "stored_records.h"

namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using Bytes = std::vector<uint8_t>;
constexpr RegRoot HKLM = RegRoot::LocalMachine;
constexpr const char* kDir = kStoredDirectory;

// Fixture whose own executable is a minimal setup image followed by an archive header (built from
// string 23 with an entry count of 1), one entry and four payload bytes. A refresh therefore has a
// KOVA.exe to write into kDir, which exists from the start.
class UpgradeTest : public ::testing::Test, protected FakePlatform {
protected:
    UpgradeTest() {
        files.AddDirectory(kDir);
        std::vector<uint8_t> setup = MinimalSetupImage();
        std::array<uint8_t, kArchiveHeaderSize> header{};
        std::array<uint8_t, kEntrySize> entry{};
        WriteArchiveHeader(header, strings.Text(23), 1);
        // The four bytes appended after the entry become the contents of C:\KOVA\KOVA.exe, as the
        // refresh test checks.
        WriteArchiveEntry(entry, 0, 4, "KOVA.exe");
        setup.insert(setup.end(), header.begin(), header.end());
        setup.insert(setup.end(), entry.begin(), entry.end());
        setup.insert(setup.end(), {'K', 'O', 'V', 'A'});
        files.ownExecutable = setup;
    }

    // Reads config back as a record. A missing value fails the expectation. A value of any other
    // size leaves the zeroed record, so the caller's checks fail instead of copying a wrong
    // length.
    SetupDialog StoredRecord() const {
        const auto bytes = registry.Binary(HKLM, "Software\\KOVA", "config");
        EXPECT_TRUE(bytes.has_value());
        SetupDialog record = Zero();
        // Copying only when the size equals sizeof record keeps memcpy inside both buffers.
        if (bytes && bytes->size() == sizeof record) std::memcpy(&record, bytes->data(), sizeof record);
        return record;
    }
    // KOVA.exe appears in C:\KOVA only when a refresh or install wrote it; this fixture never adds
    // it itself.
    bool Refreshed() const { return files.HasFile("C:\\KOVA\\KOVA.exe"); }
    // What the upgrade did to the configuration: the registry log without the refresh's rewrite of
    // the entry in Windows' list of installed programs, which must then show the current version,
    // and without its look for KOVA's verbs (none here).
    std::vector<std::string> ConfigurationLog() const {
        EXPECT_EQ(registry.String(HKLM, kUninstallEntryKey, "DisplayVersion"), KOVA_VERSION);
        std::vector<std::string> log;
        // The kept lines keep their order, so the comparisons that use this log check the sequence
        // of the configuration steps, not just which steps happened.
        for (const std::string& line : registry.log)
            if (line.find(kUninstallEntryKey) == std::string::npos && line.rfind("open HKCR\\", 0) != 0)
                log.push_back(line);
        return log;
    }
    // String 25 must hold two %s placeholders. The first is filled with the old version and the
    // second with the current one. find returning npos would make replace throw.
    std::string UpgradedText(const std::string& from) const {
        std::string text = strings.Text(25);
        text.replace(text.find("%s"), 2, from);
        text.replace(text.find("%s"), 2, KOVA_VERSION);
        return text;
    }
    // Kept settings that name no directory: nothing was refreshed, and the box says so.
    void ExpectKeptBox() const {
        ASSERT_FALSE(messages.shown.empty());
        std::string text = strings.Text(IDS_SETTINGS_KEPT);
        // Only one placeholder, the current version, is filled for the kept-settings text.
        text.replace(text.find("%s"), 2, KOVA_VERSION);
        EXPECT_EQ(messages.shown.back().text, text);
        EXPECT_EQ(messages.shown.back().caption, "Settings Kept");
        EXPECT_EQ(messages.shown.back().style, MessageStyle::Ok | MessageStyle::IconWarning);
    }
    void ExpectUpgradeBox(const std::string& from) const {
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown.back().text, UpgradedText(from));
        EXPECT_EQ(messages.shown.back().caption, "Upgraded");
        EXPECT_EQ(messages.shown.back().style, MessageStyle::Ok | MessageStyle::IconWarning);
    }
};

// A refused write of the binary settings value has to stop a new install and an update alike,
// before any file is touched. The box names the key and value and ends with which of the two did
// not happen.
TEST_F(UpgradeTest, SettingsThatCannotBeStoredStopInstallAndUpdate) {
    SetupDialog record = Zero();
    std::strcpy(record.installationDirectory, kDir);
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "update" : "install");
        // Each pass starts from a new registry, so the update's key is the only one present and
        // the install pass starts with none.
        FakeRegistry freshRegistry;
        registry = std::move(freshRegistry);
        if (installed) registry.AddKey(HKLM, "Software\\KOVA");
        registry.failOp = RegOp::SetBinary;
        messages.shown.clear();

        EXPECT_FALSE(
            StoreSettingsAndInstall(platform, record, installed ? Installation::Installed : Installation::New));

        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(
            messages.shown[0].text,
            std::string("Error: the settings could not be saved in the registry (HKEY_LOCAL_MACHINE\\Software\\KOVA, "
                        "value \"Config\"). Setup needs the right to change this key. KOVA NOT ") +
                (installed ? "updated!" : "installed!"));
        EXPECT_EQ(messages.shown[0].caption, "Installation Fatal Error");
        // The KOVA key exists afterwards only if it existed before: a failed new install leaves no
        // key behind.
        EXPECT_EQ(registry.HasKey(HKLM, "Software\\KOVA"), installed);
        // No file operation at all: the settings are stored before the install writes anything.
        EXPECT_TRUE(files.log.empty());
    }
    // With the failure cleared, the same record installs, refreshes KOVA.exe and shows string 20
    // as its only box.
    registry.failOp.reset();
    messages.shown.clear();
    EXPECT_TRUE(StoreSettingsAndInstall(platform, record, Installation::New));
    EXPECT_TRUE(Refreshed());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, strings.Text(20));
}

// ---------------------------------------------------------------- the upgrade check

TEST_F(UpgradeTest, NoInstallationChangesNothing) {
    // With no KOVA key at all, the check must create no key, leave no handle open, show nothing,
    // touch no file and not end the process.
    const std::string before = registry.Dump();
    CheckForUpgrade(platform);
    EXPECT_EQ(registry.Dump(), before);
    EXPECT_EQ(registry.OpenHandles(), 0u);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(files.log.empty());
    EXPECT_TRUE(process.endedWith.empty());
}

TEST_F(UpgradeTest, CurrentOrNewerVersionChangesNothing) {
    // The loop includes KOVA_VERSION itself, so for this test to pass, KOVA_VERSION can sort no
    // later than 1.0f.
    for (const char* version : {KOVA_VERSION, "1.0f", "2.0a"}) {
        SCOPED_TRACE(version);
        FakeRegistry fresh;
        registry = std::move(fresh);
        // Stored(version) gives a record of full size whose first four bytes are that version.
        registry.AddBinary(HKLM, "Software\\KOVA", "config", Stored(version));
        const std::string before = registry.Dump();
        CheckForUpgrade(platform);
        EXPECT_EQ(registry.Dump(), before);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(Refreshed());
    }
}

TEST_F(UpgradeTest, OlderVersionIsRewrittenRefreshedAndReported) {
    registry.AddBinary(HKLM, "Software\\KOVA", "config", Stored("1.0c"));
    CheckForUpgrade(platform);

    // Only the first four bytes, the version, change; every other stored setting survives the
    // upgrade byte for byte.
    Bytes expected = Stored("1.0c");
    std::memcpy(expected.data(), KOVA_VERSION, 4);
    EXPECT_EQ(registry.Binary(HKLM, "Software\\KOVA", "config"), expected);
    // The 1.0 key is probed first. Then config is opened, queried and closed, and the key is
    // reopened for writing. Inside that handle the Unfinished marker is set before config is
    // rewritten, and the marker is deleted only after the files and the SharedFiles record are in
    // place. The path case differs between lines because the fake matches key names without regard
    // to case.
    EXPECT_EQ(ConfigurationLog(),
              (std::vector<std::string>{"open HKLM\\software\\KOVA\\1.0 0x20007", "open HKLM\\software\\kova 0x0",
                                        "query HKLM\\software\\kova config", "close HKLM\\software\\kova",
                                        "open HKLM\\software\\kova 0x2", "setdword HKLM\\software\\kova Unfinished",
                                        "setbinary HKLM\\software\\kova config", "close HKLM\\software\\kova",
                                        // an installation without the record of counted files gets an empty one
                                        "open HKLM\\Software\\KOVA 0x1", "query HKLM\\Software\\KOVA SharedFiles",
                                        "close HKLM\\Software\\KOVA", "create HKLM\\Software\\KOVA 0x2",
                                        "setbinary HKLM\\Software\\KOVA SharedFiles", "close HKLM\\Software\\KOVA",
                                        // the refresh is complete: its record goes
                                        "open HKLM\\Software\\KOVA 0x2", "deletevalue HKLM\\Software\\KOVA Unfinished",
                                        "close HKLM\\Software\\KOVA"}));
    EXPECT_EQ(files.Contents("C:\\KOVA\\KOVA.exe"), (Bytes{'K', 'O', 'V', 'A'}));
    // The kept Setup.exe is the running executable copied whole, archive included.
    EXPECT_EQ(files.Contents("C:\\KOVA\\Setup.exe"), files.ownExecutable);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Exactly one box: a successful refresh adds no separate success message to the upgrade box.
    ExpectUpgradeBox("1.0c");
}

// Older layouts and unreadable values, as the upgrade converts and reports them.
TEST_F(UpgradeTest, OlderLayoutsAndUnreadableValuesAreConvertedAndReported) {
    // Builds a value in an older, shorter layout. It holds the version text at the start, and kDir
    // and pickFontEveryTime at their current offsets moved back by the size difference. For 1584
    // bytes the shift is 1644 - 1584 = 60, putting the directory at 1321 and the flag at 797.
    auto oldLayout = [](size_t size, const char* version) {
        Bytes value(size, 0);
        std::memcpy(value.data(), version, std::strlen(version));
        std::strcpy(reinterpret_cast<char*>(value.data()) + 1381 - (1644 - size), kDir);
        value[857 - (1644 - size)] = 1;  // pickFontEveryTime
        return value;
    };
    struct Case {
        const char* name;
        std::optional<Bytes> value;  // nullopt: the key holds no "config"
        std::string reported;
        bool incompatible;
        uint8_t backdrop;
        bool refreshed;
    };
    // Columns: the version the box reports, whether the settings were cleared as incompatible,
    // backdropAtPrintTime after conversion, and whether files were refreshed. A 1.0a layout gets
    // backdrop 1 and a 1.0 layout gets 0. A missing value gets backdrop 1 but names no directory.
    // A value whose second byte is not a dot is reported Unknown, yet it keeps its directory and
    // is refreshed. An unknown size is cleared.
    const Case cases[] = {
        {"1.0a layout", oldLayout(1584, "1.0a"), "1.0a", false, 1, true},
        {"1.0 layout", oldLayout(1580, "1.0"), "1.0", false, 0, true},
        {"missing value", std::nullopt, "Unknown", false, 1, false},
        {"no dot before the first zero",
         [] {
             Bytes v = Stored("1.0c");
             v[1] = 'x';
             return v;
         }(),
         "Unknown", false, 0, true},
        {"unknown size", oldLayout(1000, "1.0b"), "1.0b", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry freshRegistry;
        registry = std::move(freshRegistry);
        registry.AddKey(HKLM, "Software\\KOVA");
        if (c.value) registry.AddBinary(HKLM, "Software\\KOVA", "config", *c.value);
        // Files are reset to only the executable and kDir, so a KOVA.exe written by an earlier
        // case cannot make Refreshed true.
        FakeFileSystem freshFiles;
        const Bytes own = files.ownExecutable;
        files = std::move(freshFiles);
        files.ownExecutable = own;
        files.AddDirectory(kDir);
        messages.shown.clear();

        CheckForUpgrade(platform);

        const SetupDialog stored = StoredRecord();
        EXPECT_EQ(std::string(stored.version, 4), KOVA_VERSION);
        // backdropAtPrintTime tells apart what each layout's conversion sets, since every other
        // flag in these values is zero or copied.
        EXPECT_EQ(stored.backdropAtPrintTime, c.backdrop);
        // Cleared settings are those of a new installation: the font and the printer picked when printing.
        EXPECT_EQ(stored.pickFontEveryTime != 0 && stored.useDefaultPrinter != 0, c.incompatible);
        EXPECT_EQ(Refreshed(), c.refreshed);
        // The directory survives exactly when files are refreshed; cleared settings and a missing
        // value name none.
        EXPECT_EQ(std::string(stored.installationDirectory), c.refreshed ? kDir : "");
        // Cleared settings get message 37 alone; the others the upgrade box, files refreshed or not.
        ASSERT_EQ(messages.shown.size(), 1u);
        // Message 37 carries one placeholder, the current version.
        if (c.incompatible) {
            std::string text = strings.Text(37);
            text.replace(text.find("%s"), 2, KOVA_VERSION);
            EXPECT_EQ(messages.shown[0].text, text);
            EXPECT_EQ(messages.shown[0].caption, "<default>");
            EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok);
        } else {
            ExpectUpgradeBox(c.reported);
        }
        // None of these outcomes ends the process; the check returns to its caller.
        EXPECT_TRUE(process.endedWith.empty());
    }
}

TEST_F(UpgradeTest, MissingValueStoresTheZeroOneZeroALayoutDefaults) {
    registry.AddKey(HKLM, "Software\\KOVA");
    CheckForUpgrade(platform);
    // A key without config stores version, text page 1 and the three at-print-time choices, with
    // everything else zero. Unlike a new record, currentTab, pickFontEveryTime and
    // useDefaultPrinter stay 0 here.
    SetupDialog expected = Zero();
    std::memcpy(expected.version, KOVA_VERSION, 4);
    expected.currentTextPage = 1;
    expected.sortAtPrintTime = 1;
    expected.fileDisplayAtPrintTime = 1;
    expected.backdropAtPrintTime = 1;
    EXPECT_EQ(Image(StoredRecord()), Image(expected));
    // The old version is reported as Unknown because no stored value named one.
    ExpectUpgradeBox("Unknown");
}

// A stored record or 1.0 settings of another type than the binary value the setups write are taken
// as missing, whatever their bytes: the upgrade does what it does without them.
TEST_F(UpgradeTest, ValuesOfAnotherTypeAreTakenAsMissing) {
    struct Case {
        const char* key;
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"Software\\KOVA", "config", Stored(KOVA_VERSION)},
        {"software\\KOVA\\1.0", "Settings", Bytes(1640, 0x31)},
    };
    struct Outcome {
        std::vector<std::string> texts;
        std::optional<Bytes> config;
        bool refreshed;
    };
    // Runs the check on a new registry, with the value either absent or stored under the given
    // type. It records the boxes, the resulting config and whether KOVA.exe was written. Deleting
    // KOVA.exe first keeps one run's refresh from showing in the next.
    const auto run = [&](const Case& c, std::optional<RegType> type) {
        FakeRegistry fresh;
        registry = std::move(fresh);
        messages.shown.clear();
        files.Delete("C:\\KOVA\\KOVA.exe");
        registry.AddKey(HKLM, c.key);
        if (type) registry.AddValue(HKLM, c.key, c.name, *type, c.bytes);
        CheckForUpgrade(platform);
        Outcome outcome{{}, registry.Binary(HKLM, "Software\\KOVA", "config"), Refreshed()};
        for (const auto& box : messages.shown) outcome.texts.push_back(box.text);
        return outcome;
    };
    for (const Case& c : cases) {
        // The run without any value is the reference that every other-typed value has to match in
        // full.
        const Outcome missing = run(c, std::nullopt);
        // A current-version config and a full-length 1.0 Settings value are each tried as a string
        // and as a DWORD.
        for (RegType type : {RegType::String, RegType::Dword}) {
            SCOPED_TRACE(std::string(c.name) + " of type " + std::to_string(static_cast<int>(type)));
            const Outcome other = run(c, type);
            EXPECT_EQ(other.texts, missing.texts);
            EXPECT_EQ(other.config, missing.config);
            EXPECT_EQ(other.refreshed, missing.refreshed);
        }
    }
}

// ---------------------------------------------------------------- version-1.0 settings

TEST_F(UpgradeTest, ReleaseOneZeroSettingsMoveToConfig) {
    // 1640 bytes, with the first hundred numbered 1 to 100 and kDir at 1377. That is four bytes
    // before the directory's place in config, so the move can be checked to shift everything by
    // exactly four.
    Bytes settings(1640, 0);
    for (size_t i = 0; i < 100; ++i) settings[i] = static_cast<uint8_t>(i + 1);
    std::strcpy(reinterpret_cast<char*>(settings.data()) + 1381 - 4, kDir);
    registry.AddBinary(HKLM, "software\\KOVA\\1.0", "Settings", settings);

    CheckForUpgrade(platform);

    // The expected config is the four-byte version followed by all 1640 Settings bytes: 4 + 1640 =
    // 1644.
    Bytes expected(1644, 0);
    std::memcpy(expected.data(), KOVA_VERSION, 4);
    std::copy(settings.begin(), settings.end(), expected.begin() + 4);
    EXPECT_EQ(registry.Binary(HKLM, "Software\\KOVA", "config"), expected);
    // The 1.0 key is deleted once its settings are in config.
    EXPECT_FALSE(registry.HasKey(HKLM, "software\\KOVA\\1.0"));
    EXPECT_TRUE(Refreshed());
    ASSERT_EQ(messages.shown.size(), 1u);
    ExpectUpgradeBox("1.0");
    // The move sets the Unfinished marker and writes Config, and only then deletes the 1.0 key.
    // After that, the same rewrite and refresh as for an older config follow.
    EXPECT_EQ(
        ConfigurationLog(),
        (std::vector<std::string>{
            "open HKLM\\software\\KOVA\\1.0 0x20007", "query HKLM\\software\\KOVA\\1.0 Settings",
            "close HKLM\\software\\KOVA\\1.0", "open HKLM\\software\\kova 0x1", "query HKLM\\software\\kova config",
            "close HKLM\\software\\kova", "open HKLM\\software\\kova 0x2", "setdword HKLM\\software\\kova Unfinished",
            "setbinary HKLM\\software\\kova Config", "close HKLM\\software\\kova", "delete HKLM\\software\\kova\\1.0",
            "open HKLM\\software\\kova 0x2", "setdword HKLM\\software\\kova Unfinished",
            "setbinary HKLM\\software\\kova config", "close HKLM\\software\\kova",
            // an installation without the record of counted files gets an empty one
            "open HKLM\\Software\\KOVA 0x1", "query HKLM\\Software\\KOVA SharedFiles", "close HKLM\\Software\\KOVA",
            "create HKLM\\Software\\KOVA 0x2", "setbinary HKLM\\Software\\KOVA SharedFiles",
            "close HKLM\\Software\\KOVA",
            // the refresh is complete: its record goes
            "open HKLM\\Software\\KOVA 0x2", "deletevalue HKLM\\Software\\KOVA Unfinished",
            "close HKLM\\Software\\KOVA"}));
}

TEST_F(UpgradeTest, ShortSettingsFillFromByteFourAndNameNoDirectory) {
    // 100 bytes fill positions 4 to 103 of config and leave the rest zero, installationDirectory
    // included. So no directory is named, and the kept-settings box replaces the upgrade box.
    Bytes settings(100);
    for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(0x80 + i);
    registry.AddBinary(HKLM, "software\\KOVA\\1.0", "Settings", settings);

    CheckForUpgrade(platform);

    Bytes expected(1644, 0);
    std::memcpy(expected.data(), KOVA_VERSION, 4);
    std::copy(settings.begin(), settings.end(), expected.begin() + 4);
    EXPECT_EQ(registry.Binary(HKLM, "Software\\KOVA", "config"), expected);
    EXPECT_FALSE(registry.HasKey(HKLM, "software\\KOVA\\1.0"));
    EXPECT_TRUE(files.log.empty());  // no directory: nothing refreshed into the root of the drive
    ASSERT_EQ(messages.shown.size(), 1u);
    ExpectKeptBox();
}

TEST_F(UpgradeTest, SettingsTroubleShowsMessageFortyFourAndChangesNothing) {
    struct Case {
        const char* caption;
        std::function<void(FakeRegistry&)> arrange;
    };
    // A 1.0 key without Settings, or with Settings longer than 1640 bytes, gets the query caption.
    // A failed open of the KOVA key, or a failed config write, gets its own caption.
    const Case cases[] = {
        {"Unable to query settings key!", [](FakeRegistry& r) { r.AddKey(HKLM, "software\\KOVA\\1.0"); }},
        {"Unable to query settings key!",
         [](FakeRegistry& r) { r.AddBinary(HKLM, "software\\KOVA\\1.0", "Settings", Bytes(1641, 1)); }},
        {"Unable to open KOVA key!",
         [](FakeRegistry& r) {
             r.AddBinary(HKLM, "software\\KOVA\\1.0", "Settings", Bytes(10, 1));
             r.failOp = RegOp::Open;
             // Only the KOVA key's open is made to fail, so the 1.0 key can still be read first,
             // as the caption implies.
             r.failPath = "software\\kova";
         }},
        {"Unable to write Config!",
         [](FakeRegistry& r) {
             r.AddBinary(HKLM, "software\\KOVA\\1.0", "Settings", Bytes(10, 1));
             r.failOp = RegOp::SetBinary;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        FakeRegistry fresh;
        registry = std::move(fresh);
        c.arrange(registry);
        messages.shown.clear();

        CheckForUpgrade(platform);

        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, strings.Text(44));
        EXPECT_EQ(messages.shown[0].caption, c.caption);
        EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok);
        // In every case the 1.0 key stays and no config exists, so nothing was moved half-way.
        EXPECT_TRUE(registry.HasKey(HKLM, "software\\KOVA\\1.0"));
        EXPECT_FALSE(registry.Binary(HKLM, "Software\\KOVA", "config").has_value());
        // No handle is left open even on the failure paths.
        EXPECT_EQ(registry.OpenHandles(), 0u);
        EXPECT_TRUE(files.log.empty());
    }
}

TEST_F(UpgradeTest, ReleaseOneZeroKeyWithoutWriteRightIsPassedOver) {
    // With a current config beside it, a 1.0 key that cannot be written is passed over: no box,
    // and the dump is unchanged.
    registry.AddBinary(HKLM, "software\\KOVA\\1.0", "Settings", Bytes(10, 1));
    registry.AddBinary(HKLM, "software\\KOVA", "config", Stored(KOVA_VERSION));
    registry.DenyWrite(HKLM, "software\\KOVA\\1.0");
    const std::string before = registry.Dump();
    CheckForUpgrade(platform);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(registry.Dump(), before);
}

// ---------------------------------------------------------------- ending the program

// A refresh that fails puts the stored configuration back as it was, so the next start meets the
// older version again and retries; the program ends with -1.
// The refresh fails (a share or drive gone, a protected folder): the configuration is put back, the
// user is told, and the dialog follows, so that KOVA can still be uninstalled.
TEST_F(UpgradeTest, FailedRefreshPutsTheConfigurationBackAndGoesOnToTheDialog) {
    const std::string inUse =
        "Error: the file \"C:\\KOVA\\KOVA.exe\" could not be written; it may be in use, the disk may be full or the "
        "folder may be protected. KOVA NOT upgraded! The upgrade will be tried again the next time SETUP starts.";
    const Bytes settings(1640, 0x11);
    Bytes settingsWithDirectory = settings;
    // Settings with kDir at 1377, so that once moved they name a directory and the refresh is
    // attempted.
    std::strcpy(reinterpret_cast<char*>(settingsWithDirectory.data()) + 1381 - 4, kDir);
    struct Case {
        const char* name;
        bool fromRelease10;
        bool withoutPayload;
        std::string text;
        bool restoreFails;  // the "Config" the move created cannot be deleted again
        bool canUninstall;  // the dialog that follows can uninstall KOVA, and the box says so
    };
    // Only the plain older-config case can uninstall afterwards. A missing payload gets the
    // no-archive text in place of the in-use one. When the created Config cannot be deleted again,
    // a third box says the 1.0 settings could not be put back.
    const Case cases[] = {
        {"file in use", false, false, inUse, false, true},
        {"no payload", false, true, kNoArchiveText, false, false},
        {"1.0 settings, file in use", true, false, inUse, false, false},
        {"1.0 settings, file in use, restore fails", true, false, inUse, true, false},
    };
    const Bytes withPayload = files.ownExecutable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRegistry freshRegistry;
        registry = std::move(freshRegistry);
        if (c.fromRelease10) {
            registry.AddBinary(HKLM, "software\\KOVA\\1.0", "Settings", settingsWithDirectory);
            registry.AddKey(HKLM, "Software\\KOVA");
        } else {
            registry.AddBinary(HKLM, "Software\\KOVA", "config", Stored("1.0c"));
        }
        // Two bytes with no archive in them, so the refresh finds no payload to write.
        files.ownExecutable = c.withoutPayload ? Bytes{'M', 'Z'} : withPayload;
        // Renaming onto C:\KOVA\KOVA.exe fails, so the refresh stops at the program file.
        files.failOp = FileOp::Rename;
        files.failPath = "C:\\KOVA\\KOVA.exe";
        if (c.restoreFails) registry.failOp = RegOp::DeleteValue;
        messages.shown.clear();
        process.endedWith.clear();

        CheckForUpgrade(platform);

        // The failed refresh does not end the process; the check returns and the dialog follows.
        EXPECT_TRUE(process.endedWith.empty());
        ASSERT_EQ(messages.shown.size(), c.restoreFails ? 3u : 2u);
        EXPECT_EQ(messages.shown[0].text, c.text);
        EXPECT_EQ(messages.shown[0].caption, "Installation Fatal Error");
        if (c.restoreFails) {
            EXPECT_EQ(messages.shown[1].text,
                      "Error: the settings of the installed KOVA (1.0) could not be put back in the registry "
                      "(HKEY_LOCAL_MACHINE\\Software\\KOVA) after the failed upgrade. Run SETUP again with the right "
                      "to change that key.");
            EXPECT_EQ(messages.shown[1].caption, "Installation Fatal Error");
        }
        // The last box depends on whether the dialog can uninstall; the text for the non-uninstall
        // cases is spelled out here.
        EXPECT_EQ(messages.shown.back().text,
                  c.canUninstall ? strings.Text(IDS_UPGRADE_NOT_COMPLETED)
                                 : "The upgrade was not completed; SETUP tries again at its next start. Its dialog "
                                   "follows.");
        EXPECT_EQ(messages.shown.back().caption, "KOVA Installer");
        EXPECT_EQ(messages.shown.back().style, MessageStyle::Ok | MessageStyle::IconWarning);
        // After a failed restore, the registry is left as the failure left it, so no state is
        // asserted.
        if (c.restoreFails) continue;
        if (c.fromRelease10) {
            // In the 1.0 case the Settings value is back with its directory bytes intact.
            EXPECT_EQ(registry.Binary(HKLM, "software\\KOVA\\1.0", "Settings"), settingsWithDirectory);
            EXPECT_EQ(registry.Binary(HKLM, "Software\\KOVA", "config"), std::nullopt);  // none was there
        } else {
            EXPECT_EQ(registry.Binary(HKLM, "Software\\KOVA", "config"), Stored("1.0c"));
        }
    }
}

// Settings a newer KOVA stored in a layout this setup cannot read (a larger "config", or one of a
// size it does not know that names a newer version) are left exactly as they are, and the user is
// told so; nothing is refreshed and no "settings cleared" message claims otherwise.
TEST_F(UpgradeTest, NewerSettingsAreLeftAsTheyAre) {
    // A 2000-byte config naming 2.0a is larger than a record.
    Bytes newerSize = Stored("2.0a");
    newerSize.resize(2000, 0x5A);
    Bytes newerUnknownLayout = Stored("2.0a");
    // 1000 bytes naming 2.0a is a size no layout has.
    newerUnknownLayout.resize(1000);
    struct Case {
        const char* name;
        Bytes config;
        bool withRelease10Settings;
    };
    const Case cases[] = {
        {"larger than a record", newerSize, false},
        {"a newer version in a size this setup does not know", newerUnknownLayout, false},
        {"larger than a record, beside version-1.0 settings", newerSize, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registry = FakeRegistry();
        registry.AddBinary(HKLM, "Software\\KOVA", "config", c.config);
        // 1.0 settings beside a newer config are kept too; they are not moved over it.
        if (c.withRelease10Settings) registry.AddBinary(HKLM, "software\\KOVA\\1.0", "Settings", Bytes(1640, 1));
        messages.shown.clear();

        CheckForUpgrade(platform);

        // The newer config is byte for byte what was stored, including the 0x5A fill past the
        // record.
        EXPECT_EQ(registry.Binary(HKLM, "Software\\KOVA", "config"), c.config);
        EXPECT_EQ(registry.HasKey(HKLM, "software\\KOVA\\1.0"), c.withRelease10Settings);
        EXPECT_FALSE(Refreshed());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, std::string("Settings of a newer version of KOVA than this setup's (") +
                                              KOVA_VERSION +
                                              ") were found in the registry (HKEY_LOCAL_MACHINE\\Software\\KOVA). "
                                              "SETUP has left them as they are.");
        EXPECT_EQ(messages.shown[0].caption, "Newer Settings Found");
    }
}

// ---------------------------------------------------------------- the dialog after the upgrade check

// The dialog's start after the upgrade check: what it loads, and what it then offers.
struct DialogStart {
    SetupDialog record;
    Installation installation;
    FakeControls controls;
};

void StartDialog(Platform& platform, DialogStart& start) {
    // The record is zeroed first so that only what LoadConfiguration writes is in it.
    start.record = Zero();
    start.installation = FindInstallation(LoadConfiguration(platform, start.record), start.record);
    // One printer and the privilege are set, so that only the installation state decides what
    // OfferCommands enables.
    start.record.printerCount = 1;
    start.record.registryPrivilege = 1;
    OfferCommands(start.controls, start.installation, start.record);
}

// The next start over a `config` an earlier KOVA stored: the upgrade check, then the dialog.
void StartOver(FakePlatform& machine, const std::vector<uint8_t>& config, DialogStart& start) {
    // A new registry holding only the given config, so nothing from an earlier pass affects the
    // check.
    machine.registry = FakeRegistry();
    machine.registry.AddBinary(RegRoot::LocalMachine, "Software\\KOVA", "config", config);
    CheckForUpgrade(machine.platform);
    StartDialog(machine.platform, start);
}

// Settings that start-up left as they are (a newer KOVA's) are never saved over: Update is not
// offered and, pressed anyway, stores nothing; Uninstall still removes KOVA; Cancel changes nothing.
TEST_F(UpgradeTest, SettingsLeftAsTheyAreAreNeverSavedOver) {
    Bytes newerVersion = Stored("2.0a");
    newerVersion.resize(2000, 0x5A);
    // 2000 bytes of 0x5A name no readable version; like the 2.0a config, they load as Unreadable.
    const Bytes unknownVersion(2000, 0x5A);
    enum class Command { Update, Uninstall, Cancel };
    for (const Bytes& config : {newerVersion, unknownVersion}) {
        for (const Command command : {Command::Update, Command::Uninstall, Command::Cancel}) {
            SCOPED_TRACE(testing::Message() << (config == newerVersion ? "newer version" : "unknown version") << " "
                                            << static_cast<int>(command));
            DialogStart start;
            StartOver(*this, config, start);

            EXPECT_EQ(start.installation, Installation::Unreadable);
            EXPECT_EQ(start.controls.Text(IDC_INSTALL), "Update");
            // Update is shown but disabled; below, pressing it anyway stores nothing.
            EXPECT_FALSE(start.controls.Enabled(IDC_INSTALL));
            EXPECT_TRUE(start.controls.Visible(IDC_UNINSTALL));
            // The directory field is disabled, because settings left as they are cannot be given a
            // new directory.
            EXPECT_FALSE(start.controls.Enabled(IDC_INSTALLATION_DIRECTORY));
            FakeLauncher launcher;
            FakeQuit quit;
            FakeShellFolders shellFolders;
            switch (command) {
                case Command::Update:
                    EXPECT_FALSE(StoreSettingsAndInstall(platform, start.record, start.installation));
                    break;
                case Command::Uninstall:
                    EXPECT_TRUE(RemoveInstallation(platform, launcher, quit, shellFolders, start.record));
                    EXPECT_FALSE(registry.HasKey(HKLM, "Software\\KOVA"));
                    // continue skips the check that config is unchanged, since Uninstall has
                    // deleted the whole key.
                    continue;
                case Command::Cancel:
                    break;
            }
            // After Update and after Cancel alike, config is still exactly the newer settings, and
            // no file was refreshed.
            EXPECT_EQ(registry.Binary(HKLM, "Software\\KOVA", "config"), config);
            EXPECT_FALSE(Refreshed());
        }
    }
}

// Settings reset by the upgrade name no directory: the dialog offers Install to a directory the user
// chooses, which writes the files there, and Uninstall, which removes KOVA without touching a file.
TEST_F(UpgradeTest, ResetSettingsLetTheUserInstallToAChosenDirectoryOrUninstall) {
    for (const bool install : {true, false}) {
        SCOPED_TRACE(install ? "install" : "uninstall");
        files.log.clear();
        DialogStart start;
        // 1000 bytes of 0x41 are of an unknown size with no version, so the upgrade resets them to
        // settings that name no directory.
        StartOver(*this, Bytes(1000, 0x41), start);

        EXPECT_EQ(start.installation, Installation::WithoutDirectory);
        EXPECT_EQ(start.controls.Text(IDC_INSTALL), "Install");
        EXPECT_TRUE(start.controls.Enabled(IDC_INSTALL));
        EXPECT_TRUE(start.controls.Visible(IDC_UNINSTALL));
        EXPECT_TRUE(start.controls.Enabled(IDC_INSTALLATION_DIRECTORY));
        EXPECT_TRUE(start.controls.Enabled(IDC_CHANGE_DIRECTORY));
        if (install) {
            // The chosen directory is put in the record before Install.
            std::strcpy(start.record.installationDirectory, kDir);
            EXPECT_TRUE(StoreSettingsAndInstall(platform, start.record, start.installation));
            EXPECT_TRUE(Refreshed());
            // The stored settings now name the chosen directory, so the next start treats KOVA as
            // installed there.
            EXPECT_STREQ(StoredRecord().installationDirectory, kDir);
            EXPECT_EQ(messages.shown.back().text, strings.Text(IDS_INSTALL_SUCCESS));
        } else {
            FakeLauncher launcher;
            FakeQuit quit;
            FakeShellFolders shellFolders;
            EXPECT_TRUE(RemoveInstallation(platform, launcher, quit, shellFolders, start.record));
            EXPECT_FALSE(registry.HasKey(HKLM, "Software\\KOVA"));
            EXPECT_EQ(messages.shown.back().caption, "Success");
            // With no directory known, Uninstall deletes no file.
            EXPECT_TRUE(files.log.empty());
        }
    }
}

// ---------------------------------------------------------------- every stored state, start to Uninstall

// A machine with KOVA's files, kept setup and verbs in C:\KOVA and the stored state of a case, then
// what a person meets: the start (unfinished work, the upgrade check, the dialog), and Uninstall
// pressed in that dialog (in the next start's, where the first one ended the program). Every box is
// asserted by its whole text, with what the dialog offered and what is left afterwards.
class StoredStates : public ::testing::Test, protected FakePlatform {
protected:
    // Caption and text only, leaving out the style, so that whole sequences of boxes can be
    // compared with ==. operator<< prints a mismatch readably.
    struct Box {
        std::string caption;
        std::string text;
        bool operator==(const Box&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const Box& box) {
        return out << "[" << box.caption << "] " << box.text;
    }

    // Lays out an installed machine. The executable carries a one-file archive, or no archive
    // without payload. C:\KOVA holds an old KOVA.exe and a kept Setup.exe with a payload. Each
    // entry in kShellEntries gets its icon or command string pointing at kDir under the classes
    // root.
    void Arrange(bool withPayload) {
        const std::vector<uint8_t> carrying = SetupFile(strings.Text(IDS_ARCHIVE_MARKER), {{"KOVA.exe", {'K'}}});
        files.ownExecutable = withPayload ? carrying : MinimalSetupImage();
        files.AddDirectory(kDir);
        files.AddFile("C:\\KOVA\\KOVA.exe", "old program");
        files.AddFile("C:\\KOVA\\Setup.exe", carrying);
        for (const ShellEntry& entry : kShellEntries) {
            char value[kMaxPath];
            if (entry.value == ShellValue::Icon) {
                BuildIconString(value, kDir);
            } else {
                BuildCommandString(value, kDir, entry.value == ShellValue::FilteredCommand);
            }
            registry.AddString(RegRoot::ClassesRoot, entry.key, "", value);
        }
    }

    std::vector<Box> Boxes() const {
        std::vector<Box> boxes;
        for (const ShownMessage& shown : messages.shown) boxes.push_back({shown.caption, shown.text});
        return boxes;
    }

    // The start as WinMain runs it; true when the program ended before the dialog.
    bool Start(DialogStart& start) {
        // When unfinished work ends the program, the rest of the start does not run.
        if (FinishUnfinishedWork(platform, launcher, quit, shellFolders)) return true;
        CheckForUpgrade(platform);
        start.record = Zero();
        // Unlike StartDialog, the record starts as a new one from InitNewRecord, and the stored
        // configuration is loaded over it.
        InitNewRecord(start.record, strings);
        const StoredSettings stored = LoadConfiguration(platform, start.record);
        start.installation = FindInstallationAtStart(platform, stored, start.record);
        start.record.printerCount = 1;
        start.record.registryPrivilege = 1;
        OfferCommands(start.controls, start.installation, start.record);
        return false;
    }

    // Fills up to two %s placeholders in order. A missing placeholder is passed over, so this
    // serves texts with none, one or two.
    std::string Text(int id, const std::string& first = "", const std::string& second = "") const {
        std::string text = strings.Text(id);
        if (text.find("%s") != std::string::npos) text.replace(text.find("%s"), 2, first);
        if (text.find("%s") != std::string::npos) text.replace(text.find("%s"), 2, second);
        return text;
    }

    // Shared by both starts of a case, so what the first start launched or posted is still visible
    // to the checks.
    FakeLauncher launcher;
    FakeQuit quit;
    FakeShellFolders shellFolders;
};

TEST_F(StoredStates, EachStartsAndUninstallsWithTrueBoxes) {
    const std::string version = KOVA_VERSION;
    // Copies kDir into the value at 1381 - shift. A shift of 4 fits 1.0 Settings, which sit four
    // bytes further in once moved into config; a shift of 60 fits the 1584-byte layout.
    const auto withDirectory = [](Bytes value, size_t shift) {
        std::strcpy(reinterpret_cast<char*>(value.data()) + 1381 - shift, kDir);
        return value;
    };
    // A zero-filled value of the given size that begins with the given version text and names no
    // directory.
    const auto layout = [](size_t size, const char* text) {
        Bytes value(size, 0);
        std::memcpy(value.data(), text, std::strlen(text));
        return value;
    };
    const auto config = [](const Bytes& value) {
        return [value](FakeRegistry& r) { r.AddBinary(HKLM, "Software\\KOVA", "config", value); };
    };
    const auto settings10 = [](const Bytes& value) {
        return [value](FakeRegistry& r) { r.AddBinary(HKLM, "software\\KOVA\\1.0", "Settings", value); };
    };
    // A current-format config stored by the given version, plus the Unfinished DWORD. The cases
    // name 1 an install, 2 a refresh and 3 an uninstall, and only 3 gets the removal box.
    const auto unfinished = [&](uint32_t work, const char* by = KOVA_VERSION) {
        return [work, stored = Stored(by)](FakeRegistry& r) {
            r.AddBinary(HKLM, "Software\\KOVA", "config", stored);
            r.AddDword(HKLM, "Software\\KOVA", kUnfinishedValue, work);
        };
    };
    Bytes fontSizeZero = Stored(KOVA_VERSION);
    // fontSize is zeroed in an otherwise current config; the case below shows it still loads as
    // installed and uninstalls normally.
    std::memset(fontSizeZero.data() + offsetof(SetupDialog, fontSize), 0, 4);
    Bytes newerLarger = Stored("2.0a");
    newerLarger.resize(2000, 0x5A);

    // The expected boxes are built from the same strings the program uses, filled with the version
    // and directory each case expects.
    const Box upgradedFrom10{"Upgraded", Text(IDS_UPGRADED, "1.0", version)};
    const Box kept{"Settings Kept", Text(IDS_SETTINGS_KEPT, version)};
    const Box cleared{"<default>", Text(IDS_INCOMPATIBLE_VERSION, version)};
    const Box newer{"Newer Settings Found",
                    "Settings of a newer version of KOVA than this setup's (" + version +
                        ") were found in the registry (HKEY_LOCAL_MACHINE\\Software\\KOVA). SETUP has left them as "
                        "they are."};
    const Box uninstalled{"Success", Text(IDS_UNINSTALLED, kDir)};
    const Box withoutDirectory{"Success", Text(IDS_UNINSTALLED_WITHOUT_DIRECTORY)};
    const Box notRead{"Success",
                      "KOVA has been uninstalled from the registry, but its settings could not be read, so SETUP does "
                      "not know its installation directory: no files were deleted, and Print commands that start "
                      "KOVA.exe there were left. Please delete KOVA's folder and those commands by hand."};
    const Box installing{"KOVA Installer", Text(IDS_UNFINISHED, strings.Text(IDS_UNFINISHED_INSTALLATION))};
    const Box removing{"KOVA Installer", Text(IDS_UNFINISHED, strings.Text(IDS_UNFINISHED_REMOVAL))};
    const Box noPayload{"Installation Fatal Error", kNoArchiveText};

    struct Case {
        const char* name;
        std::function<void(FakeRegistry&)> stored;
        bool withPayload;
        std::vector<Box> boxes;  // the start's, then Uninstall's
        Installation offered;    // what the dialog offered: Uninstall is pressed in it
        bool filesLeft;          // KOVA.exe is still in C:\KOVA afterwards
    };
    // A known directory leads to files removed with the uninstalled box; no directory leaves the
    // files with the without-directory box. Newer or unreadable settings load as Unreadable.
    // Unfinished work is completed at start, except a newer setup's, which is reported and left. A
    // missing payload leaves an unfinished install or refresh offered as Unfinished.
    const Case cases[] = {
        {"no key", [](FakeRegistry&) {}, true, {}, Installation::New, true},
        {"1.0 Settings of 100 bytes", settings10(Bytes(100, 0)), true, {kept, withoutDirectory},
         Installation::WithoutDirectory, true},
        {"1.0 Settings with a directory", settings10(withDirectory(Bytes(1640, 0), 4)), true,
         {upgradedFrom10, uninstalled}, Installation::Installed, false},
        {"1.0, 1580 bytes", config(layout(1580, "1.0")), true, {kept, withoutDirectory},
         Installation::WithoutDirectory, true},
        {"1.0a, 1584 bytes", config(withDirectory(layout(1584, "1.0a"), 60)), true,
         {{"Upgraded", Text(IDS_UPGRADED, "1.0a", version)}, uninstalled}, Installation::Installed, false},
        {"1.0b, 1644 bytes", config(Stored("1.0b")), true,
         {{"Upgraded", Text(IDS_UPGRADED, "1.0b", version)}, uninstalled}, Installation::Installed, false},
        {"1.0b, 1644 bytes, no directory", config(Stored("1.0b", "")), true, {kept, withoutDirectory},
         Installation::WithoutDirectory, true},
        {"1.0c, 1644 bytes", config(Stored("1.0c")), true,
         {{"Upgraded", Text(IDS_UPGRADED, "1.0c", version)}, uninstalled}, Installation::Installed, false},
        {"1.0c, 1644 bytes, no directory", config(Stored("1.0c", "")), true, {kept, withoutDirectory},
         Installation::WithoutDirectory, true},
        {"current", config(Stored(KOVA_VERSION)), true, {uninstalled}, Installation::Installed, false},
        {"newer and larger", config(newerLarger), true, {newer, uninstalled}, Installation::Unreadable, false},
        {"unknown size naming an older version", config(layout(1000, "1.0b")), true, {cleared, withoutDirectory},
         Installation::WithoutDirectory, true},
        {"unknown size naming this version", config(layout(1000, KOVA_VERSION)), true,
         {{"Unreadable Settings",
           "KOVA's settings in the registry (HKEY_LOCAL_MACHINE\\Software\\KOVA) name version " + version +
               ", but SETUP cannot read them: no setup of that version stores them in that size. SETUP has left "
               "them as they are; Uninstall still removes KOVA."},
          notRead},
         Installation::Unreadable, true},
        {"unknown size naming a newer version", config(layout(1000, "2.0a")), true, {newer, notRead},
         Installation::Unreadable, true},
        {"garbage", config(Bytes(700, 0x41)), true, {cleared, withoutDirectory}, Installation::WithoutDirectory,
         true},
        {"a key without config", [](FakeRegistry& r) { r.AddKey(HKLM, "Software\\KOVA"); }, true,
         {{"Upgraded", Text(IDS_UPGRADED, "Unknown", version)}, withoutDirectory}, Installation::WithoutDirectory,
         true},
        {"a font size of 0", config(fontSizeZero), true, {uninstalled}, Installation::Installed, false},
        {"unfinished install", unfinished(1), true,
         {installing, {"KOVA Installer", strings.Text(IDS_INSTALL_SUCCESS)}, uninstalled}, Installation::Installed,
         false},
        {"unfinished install, no payload", unfinished(1), false, {installing, noPayload, uninstalled},
         Installation::Unfinished, false},
        {"unfinished refresh", unfinished(2), true, {installing, uninstalled}, Installation::Installed, false},
        {"unfinished refresh, no payload", unfinished(2), false,
         {installing, noPayload, {"KOVA Installer", strings.Text(IDS_UPGRADE_NOT_COMPLETED)}, uninstalled},
         Installation::Unfinished, false},
        // A completed install stores the version of the files it wrote: the next start refreshes nothing.
        {"unfinished install of an older setup", unfinished(1, "1.0d"), true,
         {installing, {"KOVA Installer", strings.Text(IDS_INSTALL_SUCCESS)}, uninstalled}, Installation::Installed,
         false},
        {"unfinished refresh of an older setup", unfinished(2, "1.0d"), true, {installing, uninstalled},
         Installation::Installed, false},
        {"unfinished install of a newer setup", unfinished(1, "2.0a"), true,
         {{"KOVA Installer",
           "A newer SETUP of KOVA did not finish its work on this computer. Run that SETUP again to complete it; "
           "this SETUP leaves what it did as it is."},
          uninstalled},
         Installation::NewerSetupsWork, false},
        {"unfinished uninstall", unfinished(3), true, {removing, uninstalled}, Installation::New, false},
        {"unfinished uninstall, no payload", unfinished(3), false, {removing, uninstalled}, Installation::New,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every fake is reset per case, so each case starts from the same installed machine before
        // its own registry values are added.
        registry = FakeRegistry();
        files = FakeFileSystem();
        messages.shown.clear();
        quit.posted.clear();
        launcher.started.clear();
        Arrange(c.withPayload);
        c.stored(registry);
        // The fake answers the first eight question boxes with No.
        messages.answers.assign(8, kAnswerNo);

        DialogStart start;
        if (Start(start)) {
            // The program ended with the work it completed; the next start opens the dialog.
            EXPECT_TRUE(quit.posted.empty() || quit.posted == std::vector<int>{0});
            EXPECT_FALSE(Start(start));
        }
        EXPECT_EQ(start.installation, c.offered);
        // Install is enabled exactly when UpdateAllowed says so for the offered state.
        EXPECT_EQ(start.controls.Enabled(IDC_INSTALL), UpdateAllowed(c.offered));
        // Uninstall is pressed only when the offered state has a key; New has none, so for those
        // cases the boxes end with the start's.
        if (KeyExists(start.installation)) {
            EXPECT_TRUE(RemoveInstallation(platform, launcher, quit, shellFolders, start.record));
            EXPECT_FALSE(registry.HasKey(HKLM, "Software\\KOVA"));
        }

        EXPECT_EQ(Boxes(), c.boxes);
        // The files are gone exactly when the directory was known. In that case the Print verb and
        // icon keys that Arrange created must be gone too.
        EXPECT_EQ(files.HasFile("C:\\KOVA\\KOVA.exe"), c.filesLeft);
        if (!c.filesLeft) {
            EXPECT_FALSE(registry.HasKey(RegRoot::ClassesRoot, "Directory\\shell\\Print"));
            EXPECT_FALSE(registry.HasKey(RegRoot::ClassesRoot, "KOVA\\DefaultIcon"));
        }
        // No case leaves the uninstall entry, and none ends the process outside the interrupted
        // start.
        EXPECT_FALSE(registry.HasKey(HKLM, kUninstallEntryKey));
        EXPECT_TRUE(process.endedWith.empty());
    }
}

// Install into settings that name no directory is recorded as under way before the settings that
// name the directory are stored, as any install is: one ended part-way is completed by the next start.
TEST_F(UpgradeTest, InstallIntoSettingsWithoutDirectoryIsRecordedAsUnderWay) {
    registry.AddBinary(HKLM, "Software\\KOVA", "config", Stored(KOVA_VERSION, ""));
    SetupDialog record = Zero();
    // The record copied in names kDir, unlike the stored settings, which name none.
    std::memcpy(&record, Stored(KOVA_VERSION).data(), sizeof record);
    files.failOp = FileOp::Rename;  // the install ends part-way
    files.failPath = "C:\\KOVA\\KOVA.exe";
    // The marker is written and its key closed before the key is reopened to store Config, so the
    // marker exists whenever the new settings do.
    const std::vector<std::string> recorded = {"open HKLM\\Software\\KOVA 0x2",
                                               "setdword HKLM\\Software\\KOVA Unfinished",
                                               "close HKLM\\Software\\KOVA", "open HKLM\\Software\\KOVA 0xf003f",
                                               "setbinary HKLM\\Software\\KOVA Config"};
    // The call still returns true although the rename fails, so the failure reaches the user only
    // through its boxes.
    EXPECT_TRUE(StoreSettingsAndInstall(platform, record, Installation::WithoutDirectory));
    EXPECT_EQ(std::vector<std::string>(registry.log.begin(), registry.log.begin() + 5), recorded);

    // Ended after storing the settings, before the first file: the next start completes the install.
    registry = FakeRegistry();
    registry.AddBinary(HKLM, "Software\\KOVA", "config", Stored(KOVA_VERSION, ""));
    files.failOp.reset();
    Interruption clock;
    clock.at = 5;  // the record and the settings take four operations; the fifth is the install's first
    registry.interruption = &clock;
    files.interruption = &clock;
    // With the interruption at the fifth operation, the call throws ProcessEnded right after the
    // settings are stored.
    EXPECT_THROW(StoreSettingsAndInstall(platform, record, Installation::WithoutDirectory), ProcessEnded);
    registry.interruption = nullptr;
    files.interruption = nullptr;
    // Both fakes are detached from the clock and told the process ended, before the next start's
    // work runs.
    registry.EndProcess();
    files.EndProcess();
    messages.shown.clear();
    FakeLauncher launcher;
    FakeQuit quit;
    FakeShellFolders shellFolders;
    // The next start finds the marker, completes the install into kDir and reports it with the
    // install success box.
    EXPECT_TRUE(FinishUnfinishedWork(platform, launcher, quit, shellFolders));
    EXPECT_TRUE(Refreshed());
    EXPECT_EQ(messages.shown.back().text, strings.Text(IDS_INSTALL_SUCCESS));
}

// The upgrade's final config write is checked as an assertion. When creating the KOVA key or
// setting config fails, a box quotes the failed expression, its line, its source file and the
// thread. The process then ends with -1 before any file is written.
TEST_F(UpgradeTest, FailedWritesOfTheUpgradeAreAssertionFailures) {
    const std::string createText =
        R"(RegCreateKeyEx(HKEY_LOCAL_MACHINE,"software\\kova",0,NULL,REG_OPTION_NON_VOLATILE,KEY_SET_VALUE,NULL,&regKey,&disposition)==ERROR_SUCCESS)";
    const std::string setText =
        R"(RegSetValueEx(regKey,"config",0,REG_BINARY,(unsigned char *)&InstallationInfo,sizeof(SetupDialog))==ERROR_SUCCESS)";
    struct Case {
        std::string expression;
        std::function<void(FakeRegistry&)> arrange;
    };
    const Case cases[] = {
        {createText,
         [](FakeRegistry& r) {
             r.AddBinary(HKLM, "software\\KOVA\\1.0", "Settings", Bytes(10, 1));
             r.failAtCall = 9;  // the open for the final write; then creation is refused
             r.DenyCreate(HKLM, "software\\kova");
         }},
        {setText,
         [](FakeRegistry& r) {
             r.AddBinary(HKLM, "Software\\KOVA", "config", Stored("1.0c"));
             r.failOp = RegOp::SetBinary;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        FakeRegistry fresh;
        registry = std::move(fresh);
        c.arrange(registry);
        messages.shown.clear();
        process.endedWith.clear();
        // throwOnEnd makes ending the process throw ThreadEnded, so control returns to the test
        // after the call.
        process.throwOnEnd = true;

        EXPECT_THROW(CheckForUpgrade(platform), ThreadEnded);

        EXPECT_EQ(process.endedWith, std::vector<int>{-1});
        ASSERT_EQ(messages.shown.size(), 1u);
        const std::string& text = messages.shown[0].text;
        // The line number in the text is matched only by its label, so the check holds wherever
        // the assertion sits in setup.cpp.
        EXPECT_THAT(text,
                    AllOf(StartsWith("Assertion '" + c.expression + "' failed!\nLine #:"), HasSubstr("\nSource Code:"),
                          EndsWith("setup/setup.cpp\nThis thread (1234) will terminate")));
        EXPECT_EQ(messages.shown[0].caption, "Assertion Failure");
        EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok | MessageStyle::IconError);
        EXPECT_TRUE(files.log.empty());
    }
}

TEST_F(UpgradeTest, AssertionReportNamesExpressionLineFileAndThread) {
    process.threadId = 77;
    // The report text is the expression, the line number, the source path and the thread id on
    // separate lines; the process then ends with -1.
    ReportAssertionFailure(platform, "x == 1", 42, "setup/setup.cpp");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Assertion 'x == 1' failed!\nLine #:42\nSource Code:setup/setup.cpp\nThis thread (77) will terminate");
    EXPECT_EQ(process.endedWith, std::vector<int>{-1});
}

}  // namespace
