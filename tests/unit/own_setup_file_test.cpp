#include "archive/own_setup_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_file_system.h"

namespace {

std::vector<uint8_t> Numbered(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

class OwnSetupFileTest : public ::testing::Test {
protected:
    static constexpr size_t kWindow = 16;
    OwnSetupFileTest() { files.ownExecutable = Numbered(40); }

    std::vector<uint8_t> Expected(uint64_t offset, size_t size) const {
        return {files.ownExecutable.begin() + offset, files.ownExecutable.begin() + offset + size};
    }

    FakeFileSystem files;
};

// Reads give the file's bytes, at most a window and never past the end; a range the window holds
// already is not read from the file again.
TEST_F(OwnSetupFileTest, ReadsGiveTheFilesBytesAWindowAtATime) {
    struct Case {
        uint64_t offset;
        uint64_t size;
        size_t got;        // bytes returned
        size_t fileReads;  // reads of the file so far
    };
    const Case cases[] = {
        {0, 4, 4, 1},      // fills the window from 0
        {4, 12, 12, 1},    // within it: no read
        {10, 10, 10, 2},   // reaches past it: the window moves to 10
        {12, 8, 8, 2},     // within the window that holds 10 to 25
        {12, 100, 16, 3},  // at most a window
        {30, 100, 10, 4},  // the last 10 bytes
        {40, 1, 0, 4},     // at the end: nothing, and no read
        {1000, 5, 0, 4},
    };
    OwnSetupFile own(files, kWindow);
    ASSERT_TRUE(own.Open());
    EXPECT_EQ(own.Size(), 40u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::span<const uint8_t> got = own.Read(c.offset, c.size);
        EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), Expected(c.offset, c.got));
        EXPECT_EQ(files.ownReads, c.fileReads);
    }
    EXPECT_FALSE(own.Failed());
}

// A failed read gives nothing and marks the file failed, also for ranges read well before; a file
// that cannot be opened is reported by Open.
TEST_F(OwnSetupFileTest, FailedReadOrOpeningIsReported) {
    files.failOwnReadAt = 20;
    OwnSetupFile own(files, kWindow);
    ASSERT_TRUE(own.Open());
    EXPECT_EQ(own.Read(0, 4).size(), 4u);
    EXPECT_TRUE(own.Read(18, 4).empty());
    EXPECT_TRUE(own.Failed());
    EXPECT_TRUE(own.Read(0, 4).empty());

    FakeFileSystem unreadable;
    unreadable.failOp = FileOp::ReadOwn;
    OwnSetupFile closed(unreadable, kWindow);
    EXPECT_FALSE(closed.Open());
    EXPECT_EQ(unreadable.OpenHandles(), 0u);
}

}  // namespace
