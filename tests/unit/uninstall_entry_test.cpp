#include "operations/uninstall_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fake_platform.h"

namespace {

constexpr RegRoot HKLM = RegRoot::LocalMachine;

// The list shows the size in whole KiB, rounded up, and a size beyond what the DWORD holds as its
// largest value rather than a wrapped-around small one.
TEST(UninstallEntry, EstimatedSizeIsWholeKibRoundedUpAndCappedAtTheDwordsLargest) {
    const std::pair<uint64_t, uint32_t> cases[] = {
        {0, 0}, {1, 1}, {1024, 1}, {1025, 2}, {uint64_t{UINT32_MAX} * 1024, UINT32_MAX},
        {uint64_t{UINT32_MAX} * 1024 + 1, UINT32_MAX}, {UINT64_MAX - 2048, UINT32_MAX},
    };
    for (const auto& [bytes, kib] : cases) {
        SCOPED_TRACE(bytes);
        FakePlatform fake;
        ASSERT_TRUE(WriteUninstallEntry(fake.platform, "C:\\KOVA", bytes));
        EXPECT_EQ(fake.registry.Dword(HKLM, kUninstallEntryKey, "EstimatedSize"), kib);
    }
}

// A directory with no room for "\Setup.exe" within a path writes no entry; removing the entry
// leaves KOVA's own key alone.
TEST(UninstallEntry, DirectoryTooLongWritesNothingAndRemovalTakesOnlyTheEntry) {
    FakePlatform fake;
    const std::string tooLong = "C:\\" + std::string(kMaxPath - 8, 'D');
    EXPECT_FALSE(WriteUninstallEntry(fake.platform, tooLong.c_str(), 1));
    EXPECT_FALSE(fake.registry.HasKey(HKLM, kUninstallEntryKey));

    fake.registry.AddKey(HKLM, "Software\\KOVA");
    ASSERT_TRUE(WriteUninstallEntry(fake.platform, "C:\\KOVA", 1));
    RemoveUninstallEntry(fake.registry);
    EXPECT_FALSE(fake.registry.HasKey(HKLM, kUninstallEntryKey));
    EXPECT_TRUE(fake.registry.HasKey(HKLM, "Software\\KOVA"));
}

}  // namespace
