/*
 * Checks reading and replacing whole files, the temporary file used while writing, and the
 * little-endian byte helpers. A write must either put the full new contents at the end of any
 * chain of links or fail and leave things as they were. The tests therefore count folder entries
 * after writing, since a forgotten temporary file would show up there. beginFileWrite and
 * abandonFileWrite are called directly only to look at the temporary name.
 */
#include "storage/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <vector>

#include "runtime/byte_order.h"
#include "support/device_fixture.h"

namespace fs = std::filesystem;

using FileIoTest = DeviceTest;

TEST_F(FileIoTest, ReadStopsAtTheLimit) {
    writeFile("f", {1, 2, 3, 4, 5});
    std::vector<uint8_t> bytes;
    // Reaching the limit counts as success, with the contents cut to that length.
    ASSERT_TRUE(readFileWhole("f", bytes, 3));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    // The vector still holds three bytes here; a size of 5 shows that reading replaces them rather
    // than appending. A failed read empties it.
    ASSERT_TRUE(readFileWhole("f", bytes));
    EXPECT_EQ(bytes.size(), 5u);
    EXPECT_FALSE(readFileWhole("missing", bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(FileIoTest, WriteReplacesTheWholeFile) {
    // The old contents are longer than the new, so any tail left in place would be seen.
    writeFile("f", std::vector<uint8_t>(100, 9));
    const uint8_t data[] = {7, 8};
    ASSERT_TRUE(writeFileWhole("f", data, sizeof data));
    EXPECT_EQ(readFile("f"), (std::vector<uint8_t>{7, 8}));
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(".")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);  // no temporary file left beside it
    EXPECT_NE(fs::status("f").permissions() & fs::perms::owner_read, fs::perms::none);
}

TEST_F(FileIoTest, FailedWriteLeavesNothingBehind) {
    const uint8_t data[] = {1};
    EXPECT_FALSE(writeFileWhole("no/such/folder/f", data, 1));
    fs::create_directories("d/inner");
    // The target is a folder that is not empty; the write must refuse it and keep what is inside.
    EXPECT_FALSE(writeFileWhole("d", data, 1));
    EXPECT_TRUE(fs::is_directory("d/inner"));
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(".")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 0u);
}

TEST_F(FileIoTest, ByteReaderNeverReadsPastTheEnd) {
    // u16 and i16 take four of the five bytes, the second pair FE FF giving 0xFFFE, or -2. Every
    // later request is too long for the one byte left.
    const uint8_t data[] = {0x34, 0x12, 0xFE, 0xFF, 0xFF};
    ByteReader in{data, sizeof data, 0};
    uint16_t u = 0;
    int16_t s = 0;
    int32_t i = 77;
    ASSERT_TRUE(in.u16(u));
    EXPECT_EQ(u, 0x1234);
    ASSERT_TRUE(in.i16(s));
    EXPECT_EQ(s, -2);
    EXPECT_FALSE(in.i32(i));  // one byte left
    EXPECT_EQ(i, 77);
    EXPECT_FALSE(in.skip(2));
    // A refused request must not move the position, and the bytes call below must not copy even
    // the one byte it could.
    EXPECT_EQ(in.remaining(), 1u);
    uint8_t b[2] = {5, 5};
    EXPECT_FALSE(in.bytes(b, 2));
    EXPECT_EQ(b[0], 5);
}

TEST_F(FileIoTest, WriterAndFixedOffsetsAreLittleEndian) {
    std::vector<uint8_t> out;
    ByteWriter w{out};
    w.i32(-2);
    w.u16(0xABCD);
    w.i16(-1);
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0xCD, 0xAB, 0xFF, 0xFF}));
    uint8_t p[8];
    putLe64(p, 0x0102030405060708ull);
    EXPECT_EQ(p[0], 8);
    EXPECT_EQ(p[7], 1);
    EXPECT_EQ(getLe64(p), 0x0102030405060708ull);
    // p holds 08 07 06 05 04 03 02 01, so offset 4 reads 04 03 02 01, the high half of the value.
    EXPECT_EQ(getLe32(p + 4), 0x01020304u);
}

TEST_F(FileIoTest, WriteFollowsLinksToTheirTarget) {
    const uint8_t data[] = {4, 2};
    fs::create_directories("a/b");
    writeFile("a/b/real", {9});
    // A chain: an absolute link to a relative one.
    fs::create_symlink("b/real", "a/relative");
    // "b/real" has to be resolved from a/, where that link lies, and not from the current folder;
    // the write then lands in a/b/real.
    fs::create_symlink(fs::absolute("a/relative"), "absolute");
    ASSERT_TRUE(writeFileWhole("absolute", data, sizeof data));
    EXPECT_TRUE(fs::is_symlink("absolute"));
    EXPECT_TRUE(fs::is_symlink("a/relative"));
    EXPECT_EQ(readFile("a/b/real"), (std::vector<uint8_t>{4, 2}));
    EXPECT_EQ(std::distance(fs::directory_iterator("a/b"), fs::directory_iterator{}), 1);

    // A link to a file not there yet creates the file; a loop of links is a failed write.
    fs::create_symlink("a/b/new", "dangling");
    ASSERT_TRUE(writeFileWhole("dangling", data, sizeof data));
    EXPECT_TRUE(fs::is_symlink("dangling"));
    EXPECT_EQ(readFile("a/b/new"), (std::vector<uint8_t>{4, 2}));
    // Only regular files are replaced: a pipe or folder stays what it is, named or linked.
    ASSERT_EQ(mkfifo("a/pipe", 0644), 0);
    fs::create_symlink("a/pipe", "to-pipe");
    fs::create_symlink("a/b", "to-folder");
    for (const char* path : {"a/pipe", "to-pipe", "to-folder"}) {
        EXPECT_FALSE(writeFileWhole(path, data, sizeof data)) << path;
    }
    EXPECT_TRUE(fs::is_fifo("a/pipe"));
    EXPECT_TRUE(fs::is_symlink("to-pipe"));
    EXPECT_TRUE(fs::is_directory("a/b"));
    // Just b, pipe and relative: the refused writes left no temporary file here.
    EXPECT_EQ(std::distance(fs::directory_iterator("a"), fs::directory_iterator{}), 3);
    fs::create_symlink("loop2", "loop1");
    fs::create_symlink("loop1", "loop2");
    EXPECT_FALSE(writeFileWhole("loop1", data, sizeof data));
    // errno must still hold the cause when writeFileWhole returns, so clean-up on the way out may
    // not overwrite it.
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(fs::is_symlink("loop1"));
}

TEST_F(FileIoTest, ReplacementKeepsTheOldFilesPermissions) {
    const uint8_t data[] = {1, 2};
    // Permission bits carry over; set-user-ID and the like do not come with new contents.
    const struct {
        mode_t before;
        mode_t after;
    } cases[] = {{0664, 0664}, {0600, 0600},  {0755, 0755},
                 {0444, 0444}, {04755, 0755}, {02775, 0775}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        writeFile("f", {9});
        // chmod sets the exact bits, untouched by the umask. The expected result is before & 0777,
        // so 04755 becomes 0755.
        ASSERT_EQ(chmod("f", c.before), 0);
        ASSERT_TRUE(writeFileWhole("f", data, sizeof data));
        struct stat info;
        ASSERT_EQ(stat("f", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        EXPECT_EQ(readFile("f"), (std::vector<uint8_t>{1, 2}));
    }
    // A new file gets the mode a plain creation would.
    const mode_t mask = umask(022);
    ASSERT_TRUE(writeFileWhole("new", data, sizeof data));
    umask(mask);
    struct stat info;
    ASSERT_EQ(stat("new", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(FileIoTest, NamesUpToTheLongestAllowedCanBeWritten) {
    const uint8_t data[] = {5};
    // A temporary name adds 11 characters, ".tmp-" and six more. 244 + 11 = 255 just fits in a
    // folder entry; from 245 on the original name has to be shortened.
    for (size_t length : {1u, 244u, 245u, 250u, 255u}) {
        SCOPED_TRACE(length);
        fs::remove_all("d");
        fs::create_directories("d");
        const std::string path = "d/" + std::string(length, 'n');
        ASSERT_TRUE(writeFileWhole(path.c_str(), data, sizeof data));
        EXPECT_EQ(readFile(path), (std::vector<uint8_t>{5}));
        EXPECT_EQ(std::distance(fs::directory_iterator("d"), fs::directory_iterator{}), 1);

        // The temporary file fits the folder and is known for what it is.
        std::string target, temp;
        const int fd = beginFileWrite(path.c_str(), target, temp);
        ASSERT_GE(fd, 0);
        const std::string tempName = fs::path(temp).filename().string();
        EXPECT_LE(tempName.size(), 255u);
        EXPECT_TRUE(isTemporaryFileName(tempName.c_str())) << tempName;
        EXPECT_EQ(fs::path(temp).parent_path(), fs::path("d"));
        // Closes this pass's unfinished write before the next pass clears the folder.
        abandonFileWrite(fd, temp.c_str());
    }
}
