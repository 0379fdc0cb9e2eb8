#include "platform/files_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The host tools' files, in a folder of their own that the test removes again.
class FilesPosixTest : public ::testing::Test {
protected:
    FilesPosixTest() {
        char folder[] = "/tmp/kova-files-XXXXXX";
        if (::mkdtemp(folder)) dir = folder;
    }
    ~FilesPosixTest() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
    void Put(const char* name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::vector<uint8_t> Bytes(const std::string& text) const { return {text.begin(), text.end()}; }

    std::string dir;
    PosixFileSystem files;
};

// A file written over is truncated first; reads at an offset and copies give its bytes back.
TEST_F(FilesPosixTest, WriteOverReadAtAndCopyGiveTheBytesBack) {
    ASSERT_FALSE(dir.empty());
    Put("out", "a much longer old content");
    FileHandle out = -1;
    ASSERT_TRUE(files.CreateTruncated(Path("out").c_str(), out));
    ASSERT_TRUE(files.Write(out, Bytes("new bytes")));
    ASSERT_TRUE(files.Close(out));

    FileHandle in = -1;
    uint64_t size = 0;
    ASSERT_TRUE(files.OpenRead(Path("out").c_str(), in, size));
    EXPECT_EQ(size, 9u);
    std::vector<uint8_t> read(5);
    EXPECT_EQ(files.ReadAt(in, 4, read), 5);
    EXPECT_EQ(read, Bytes("bytes"));

    FileHandle copy = -1;
    ASSERT_TRUE(files.CreateTruncated(Path("copy").c_str(), copy));
    EXPECT_EQ(files.CopyRange(in, 4, copy, 5), 5);
    files.Close(copy);
    files.Close(in);
    FileView view;
    ASSERT_TRUE(files.MapFile(Path("copy").c_str(), view));
    EXPECT_EQ(std::vector<uint8_t>(view.data, view.data + view.size), Bytes("bytes"));
    files.Unmap(view);
}

// Only regular files are opened for reading: a FIFO (which would wait for a writer), a folder and
// a missing file are refused; an empty file maps to no bytes.
TEST_F(FilesPosixTest, OnlyRegularFilesAreReadAndAnEmptyOneMapsToNoBytes) {
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    ::mkdir(Path("folder").c_str(), 0700);
    for (const char* name : {"fifo", "folder", "missing"}) {
        SCOPED_TRACE(name);
        FileHandle file = -1;
        uint64_t size = 0;
        EXPECT_FALSE(files.OpenRead(Path(name).c_str(), file, size));
        FileView view;
        EXPECT_FALSE(files.MapFile(Path(name).c_str(), view));
    }
    Put("empty", "");
    FileView view;
    ASSERT_TRUE(files.MapFile(Path("empty").c_str(), view));
    EXPECT_EQ(view.size, 0u);
    EXPECT_NE(view.data, nullptr);
    files.Unmap(view);
}

// The running program's own file is known by any path that reaches it, and no other file is it.
TEST_F(FilesPosixTest, OwnExecutableIsKnownByWhatItIsNotByItsName) {
    ASSERT_FALSE(dir.empty());
    char own[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", own, sizeof own - 1), 0);
    ASSERT_EQ(::symlink(own, Path("link").c_str()), 0);
    Put("other", "x");
    EXPECT_TRUE(files.IsOwnExecutable(own));
    EXPECT_TRUE(files.IsOwnExecutable(Path("link").c_str()));
    EXPECT_FALSE(files.IsOwnExecutable(Path("other").c_str()));
    EXPECT_FALSE(files.IsOwnExecutable(Path("missing").c_str()));
}

}  // namespace
