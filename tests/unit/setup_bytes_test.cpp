#include "archive/setup_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "archive/own_setup_file.h"
#include "fake_file_system.h"

namespace {

// ReadExactly gathers a range across as many reads as the reader's window needs, and fails when
// the file ends before the range does or a read fails.
TEST(SetupBytes, ReadExactlyGathersARangeAcrossWindowsOrFails) {
    FakeFileSystem files;
    for (int i = 0; i < 50; ++i) files.ownExecutable.push_back(static_cast<uint8_t>(i));
    OwnSetupFile own(files, 8);
    ASSERT_TRUE(own.Open());

    std::vector<uint8_t> range(30);
    ASSERT_TRUE(ReadExactly(own, 5, range));
    EXPECT_EQ(range, std::vector<uint8_t>(files.ownExecutable.begin() + 5, files.ownExecutable.begin() + 35));
    EXPECT_FALSE(ReadExactly(own, 30, range));  // the file ends at 50

    files.failOwnReadAt = 12;
    OwnSetupFile failing(files, 8);
    ASSERT_TRUE(failing.Open());
    EXPECT_FALSE(ReadExactly(failing, 0, range));
    EXPECT_TRUE(failing.Failed());

    MemorySetupBytes memory(files.ownExecutable);
    ASSERT_TRUE(ReadExactly(memory, 20, range));
    EXPECT_EQ(range.front(), 20);
    EXPECT_EQ(range.back(), 49);
}

}  // namespace
