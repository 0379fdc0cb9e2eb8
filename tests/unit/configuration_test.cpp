/*
 * Tests the setup's stored settings. Version texts become comparable numbers, a stored SetupDialog
 * record of the current size is copied as it is, and the two older sizes are converted field by
 * field. LoadConfiguration and SaveConfiguration move the record through the registry that
 * FakePlatform fakes. Load reports a missing key, a missing value, a value of another type or one
 * of an unknown size, and keeps the record as it was in those cases. An Install save also records
 * the unfinished install, and several tests check that no key handle is left open.
 */
#include "configuration/configuration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "configuration/unfinished_work.h"
#include "fake_platform.h"
#include "stored_records.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr RegRoot HKLM = RegRoot::LocalMachine;

// Mixing in FakePlatform gives each test the registry it fills and the platform passed to load and
// save.
class ConfigurationTest : public ::testing::Test, protected FakePlatform {};

// ---------------------------------------------------------------- version numbers

TEST(VersionNumber, FollowsTheDigitDigitLetterRule) {
    struct Case {
        const char* text;
        int number;
    };
    // The major number counts 256, the minor 128 and each letter one more from 'a' at 0, so
    // "12.3b" is 3072 + 384 + 1; "1.0" without a letter is expected to give 159.
    const Case cases[] = {{"1.0", 159},  {"1.0a", 256}, {"1.0c", 258}, {"1.0e", 260},
                          {"1.0f", 261}, {"1.1a", 384}, {"2.0a", 512}, {"12.3b", 12 * 256 + 3 * 128 + 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(VersionNumber(c.text), c.number) << c.text;
        // Only texts of up to 4 characters fit the 4-byte stored field, so "12.3b" is checked as
        // text only.
        if (std::strlen(c.text) <= 4) {
            std::array<uint8_t, 4> stored{};
            std::memcpy(stored.data(), c.text, std::strlen(c.text));
            EXPECT_EQ(StoredVersionNumber(stored), c.number) << c.text;
        }
    }
}

TEST(StoredVersionText, NeedsADotBeforeTheFirstZero) {
    struct Case {
        Bytes bytes;
        bool found;
        const char* text;
    };
    // Text is found only when a dot comes before the first zero byte, and at most 4 characters are
    // copied: "abcd." gives "abcd", while "10", zero, "." and empty input give nothing.
    const Case cases[] = {
        {{'1', '.', '0', 'c', 'x', 'y'}, true, "1.0c"},
        {{'1', '.', '0', 0, 'x'}, true, "1.0"},
        {{'1', '.'}, true, "1."},
        {{'1', '0', 0, '.'}, false, ""},
        {{0, 0, 0, 0}, false, ""},
        {{'a', 'b', 'c', 'd', '.'}, true, "abcd"},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        char text[5] = {};
        EXPECT_EQ(StoredVersionText(c.bytes, text), c.found);
        if (c.found) {
            EXPECT_STREQ(text, c.text);
        }
    }
}

// ---------------------------------------------------------------- conversions

struct OldLayout {
    size_t size;
    // How many bytes earlier each shared field sits than in the current record: 1584 + 60 and 1580
    // + 64 both give the current 1644 bytes.
    size_t shift;
    // The version text the converted record is expected to carry, since neither old layout's bytes
    // supply it.
    const char version[4];
    uint8_t backdrop;
};

class ConversionTest : public ::testing::TestWithParam<OldLayout> {};

TEST_P(ConversionTest, CarriesTheSharedFieldsAndSetsTheRest) {
    const OldLayout layout = GetParam();
    Bytes old(layout.size);
    // Filling with nonzero bytes lets unterminated copies show, and makes each carried byte differ
    // from the defaults.
    for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(0x21 + i % 90);  // no zero bytes
    // Writes bytes where a field of the current layout lies in the old one, at its current offset
    // minus the shift.
    auto put = [&](size_t currentOffset, const void* bytes, size_t count) {
        std::memcpy(old.data() + currentOffset - layout.shift, bytes, count);
    };
    put(offsetof(SetupDialog, fontName), "Arial", 6);
    put(offsetof(SetupDialog, printerName), "LaserJet", 9);
    put(offsetof(SetupDialog, installationDirectory), "D:\\Tools\\KOVA", 14);
    const int32_t fontSize = 14;
    put(offsetof(SetupDialog, fontSize), &fontSize, 4);

    SetupDialog record;
    // Filling the record with 0xEE first shows that conversion sets every byte.
    std::memset(&record, 0xEE, sizeof record);
    ConvertStoredConfiguration(old, record);

    SetupDialog expected = Zero();
    std::memcpy(expected.version, layout.version, 4);
    expected.currentTextPage = 1;
    expected.sortAtPrintTime = 1;
    expected.fileDisplayAtPrintTime = 1;
    expected.backdropAtPrintTime = layout.backdrop;
    auto from = [&](size_t currentOffset) { return old[currentOffset - layout.shift]; };
    // Fields carried from the old bytes are read at their current offsets minus the shift; the
    // rest are zero or the fixed values above.
    expected.defaultsReviewed = from(76);
    expected.installationReviewed = from(77);
    std::memcpy(expected.reserved3, old.data() + 79 - layout.shift, 767);
    expected.pickFontEveryTime = from(857);
    std::strcpy(expected.fontName, "Arial");
    expected.fontSize = 14;
    expected.useDefaultPrinter = from(1124);
    std::strcpy(expected.printerName, "LaserJet");
    std::strcpy(expected.installationDirectory, "D:\\Tools\\KOVA");

    // Whole byte images are compared so that padding and reserved bytes count too.
    EXPECT_EQ(Image(record), Image(expected));
}

TEST_P(ConversionTest, UnterminatedTextsEndWithinTheirFields) {
    const OldLayout layout = GetParam();
    // All 'x' leaves no terminator, so each text must be cut one byte short of its field and end
    // with a zero.
    const Bytes old(layout.size, 'x');
    SetupDialog record;
    ConvertStoredConfiguration(old, record);
    EXPECT_EQ(strnlen(record.fontName, sizeof record.fontName), sizeof record.fontName - 1);
    EXPECT_EQ(strnlen(record.printerName, sizeof record.printerName), sizeof record.printerName - 1);
    EXPECT_EQ(strnlen(record.installationDirectory, kMaxPath), kMaxPath - 1);
    // These two flags are expected to be zero after conversion even though every old byte is 'x'.
    EXPECT_EQ(record.pickPrinterEveryTime, 0);
    EXPECT_EQ(record.folderDisplayAtPrintTime, 0);
}

INSTANTIATE_TEST_SUITE_P(OldLayouts, ConversionTest,
                         ::testing::Values(OldLayout{1584, 60, {'1', '.', '0', 'a'}, 1},
                                           OldLayout{1580, 64, {'1', '.', '0', '\0'}, 0}));

TEST(Conversion, CurrentLayoutIsKeptAndOtherSizesClear) {
    SetupDialog record;
    const Bytes current = Stored("1.0c");
    EXPECT_EQ(ConvertStoredConfiguration(current, record), StoredLayout::Current);
    EXPECT_EQ(Image(record), current);
    // Sizes next to the current 1644 and far from it are all Unknown, and the record is cleared
    // even though it was filled with 0x77.
    for (size_t size : {size_t{0}, size_t{4}, size_t{1000}, size_t{1643}, size_t{1645}, size_t{4000}}) {
        const Bytes odd(size, 0x33);
        std::memset(&record, 0x77, sizeof record);
        EXPECT_EQ(ConvertStoredConfiguration(odd, record), StoredLayout::Unknown) << size;
        EXPECT_EQ(Image(record), Image(Zero())) << size;
    }
}

// ---------------------------------------------------------------- load and save

// A user without the right to change KOVA's key still gets its settings: loading asks only to read.
TEST_F(ConfigurationTest, LoadReadsTheWholeRecordFromAKeyItMayOnlyRead) {
    // Key and value names differ in case from those the other tests use, and the key denies
    // writing, yet the whole record loads.
    registry.AddBinary(HKLM, "SOFTWARE\\kova", "CONFIG", Stored("1.0e"));
    registry.DenyWrite(HKLM, "Software\\KOVA");
    SetupDialog record = Zero();
    EXPECT_EQ(LoadConfiguration(platform, record), StoredSettings::Loaded);
    EXPECT_EQ(Image(record), Stored("1.0e"));
    EXPECT_EQ(registry.OpenHandles(), 0u);
}

// A value of a size no setup wrote (a newer KOVA's) leaves the defaults and is reported as not
// loaded, so that the dialog never saves over it; the older layouts are converted; a key without a
// value is told apart.
TEST_F(ConfigurationTest, LoadConvertsTheKnownLayoutsAndReportsAnyOtherValueAsNotLoaded) {
    // For each size no setup wrote, including empty, the record keeps its state byte for byte, the
    // set pickFontEveryTime included.
    for (size_t size : {size_t{0}, size_t{1}, size_t{1643}, size_t{1645}, size_t{100000}}) {
        SCOPED_TRACE(size);
        registry.AddBinary(HKLM, "Software\\KOVA", "config", Bytes(size, 0x41));
        SetupDialog record = Zero();
        record.pickFontEveryTime = 1;
        const Bytes before = Image(record);
        EXPECT_EQ(LoadConfiguration(platform, record), StoredSettings::NotLoaded);
        EXPECT_EQ(Image(record), before);
    }
    for (size_t size : {kRelease10aSize, kRelease10Size}) {
        SCOPED_TRACE(size);
        Bytes older(size, 0);
        // A field lies 1644 minus size bytes earlier in an older layout, so a 1584-byte value
        // holds the directory that sits at offset 1381 in the current layout at 1321.
        std::strcpy(reinterpret_cast<char*>(older.data()) + 1381 - (1644 - size), "C:\\KOVA");
        registry.AddBinary(HKLM, "Software\\KOVA", "config", older);
        SetupDialog record = Zero();
        EXPECT_EQ(LoadConfiguration(platform, record), StoredSettings::Loaded);
        EXPECT_STREQ(record.installationDirectory, "C:\\KOVA");
    }
    FakeRegistry empty;
    // A fresh registry that holds only the key shows that a key without a value gives NoValue, not
    // None.
    registry = std::move(empty);
    registry.AddKey(HKLM, "Software\\KOVA");
    SetupDialog record = Zero();
    EXPECT_EQ(LoadConfiguration(platform, record), StoredSettings::NoValue);
    EXPECT_EQ(Image(record), Image(Zero()));
}

// A whole record stored as another type of value than the binary one the setup writes is taken as
// missing: the defaults stay.
TEST_F(ConfigurationTest, LoadTakesARecordOfAnotherTypeAsMissing) {
    // A string or DWORD value named like the record is reported as no value, and the zeroed record
    // stays as it was.
    for (RegType type : {RegType::String, RegType::Dword}) {
        SCOPED_TRACE(static_cast<int>(type));
        registry.AddValue(HKLM, "Software\\KOVA", "Config", type, Stored("1.0e"));
        SetupDialog record = Zero();
        EXPECT_EQ(LoadConfiguration(platform, record), StoredSettings::NoValue);
        EXPECT_EQ(Image(record), Image(Zero()));
    }
}

TEST_F(ConfigurationTest, LoadWithoutKeyReportsNotInstalled) {
    SetupDialog record = Zero();
    record.fontSize = 9;
    // Without the key the result is None and the record keeps its fontSize of 9.
    EXPECT_EQ(LoadConfiguration(platform, record), StoredSettings::None);
    EXPECT_EQ(record.fontSize, 9);
}

TEST_F(ConfigurationTest, LoadedTextsEndWithinTheirFields) {
    // A current-size value of all 'z' must still load with each text cut one short of its field.
    Bytes stored(1644, 'z');
    registry.AddBinary(HKLM, "Software\\KOVA", "config", stored);
    SetupDialog record = Zero();
    LoadConfiguration(platform, record);
    EXPECT_EQ(strnlen(record.installationDirectory, kMaxPath), kMaxPath - 1);
    EXPECT_EQ(strnlen(record.fontName, sizeof record.fontName), sizeof record.fontName - 1);
}

// The first save (Install) creates the key and records the install under way with the settings; an
// Update stores the settings in the key that is there and records nothing.
TEST_F(ConfigurationTest, SaveCreatesOrOpensTheKeyAndStoresTheRecord) {
    const Bytes stored = Stored("1.0e");
    SetupDialog record;
    std::memcpy(&record, stored.data(), sizeof record);

    // false makes this an Install: it creates the key, stores the record and sets kUnfinishedValue
    // to Install.
    EXPECT_TRUE(SaveConfiguration(platform, record, false));
    EXPECT_EQ(registry.Binary(HKLM, "Software\\KOVA", "config"), stored);
    EXPECT_EQ(registry.Dword(HKLM, "Software\\KOVA", kUnfinishedValue),
              static_cast<uint32_t>(UnfinishedWork::Install));

    FakeRegistry installed;
    registry = std::move(installed);
    registry.AddBinary(HKLM, "Software\\KOVA", "config", Stored("1.0a"));
    // true makes this an Update over an existing 1.0a record: the record is replaced and no
    // unfinished value is written.
    EXPECT_TRUE(SaveConfiguration(platform, record, true));
    EXPECT_EQ(registry.Binary(HKLM, "Software\\KOVA", "config"), stored);
    EXPECT_FALSE(registry.Dword(HKLM, "Software\\KOVA", kUnfinishedValue).has_value());
    EXPECT_EQ(registry.OpenHandles(), 0u);
}

TEST_F(ConfigurationTest, SaveWithoutWriteRightStoresNothing) {
    // With writes to Software denied, Install cannot create the key, and an Update of a key that
    // exists cannot store the record.
    registry.DenyWrite(HKLM, "Software", true);
    SetupDialog record = Zero();
    EXPECT_FALSE(SaveConfiguration(platform, record, false));
    registry.AddKey(HKLM, "Software\\KOVA");
    EXPECT_FALSE(SaveConfiguration(platform, record, true));
    EXPECT_FALSE(registry.Binary(HKLM, "Software\\KOVA", "config").has_value());
    EXPECT_EQ(registry.OpenHandles(), 0u);
}

// Install and Update: settings that cannot be stored are reported, with no success box, and
// Install writes no files; a key that Install created is removed, so the next start offers Install.

}  // namespace
