/*
 * Checks loading and saving of the target and comment lists, whose files hold a 32-bit count
 * followed by fixed-size records. The helpers build such files with a count chosen apart from the
 * records, so a header can promise more than follows. device.demoMode selects the file and has to
 * be set before a load or save. Results land in the global device.files, and the failure cases
 * rely on what an earlier successful load left there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "runtime/device_state.h"
#include "runtime/leak_record.h"
#include "storage/comment_list.h"
#include "storage/target_list.h"
#include "support/device_fixture.h"

namespace {

// A leak record's bytes with the given id and a distinct value in every field.
std::vector<uint8_t> leakBytes(int32_t id) {
    Bytes b;
    // Offsets: id 0, x 20, y 24, status 40, frequencies 41, levels 53, valid values 59, comment
    // 132, channels 133. With the fillers between and after them the record is 152 bytes; the
    // fields are packed, so many are not aligned.
    b.i32(id).fill(16, 0xA4).i32(-1234567).i32(7654321).fill(12, 0xB8).u8(3);
    b.i32(745000000).i32(0).i32(-5);
    b.i16(-12).i16(40).i16(0);
    b.i32(10).i32(0).i32(10);
    b.fill(61, 0xC7).u8(5).u8(17).u8(18).u8(19).fill(16, 0xD8);
    return b.v;
}

// Ids run from 100 upward, so the id of a loaded entry tells which record it came from.
std::vector<uint8_t> targetFile(int32_t count, int records) {
    Bytes b;
    b.i32(count);
    for (int i = 0; i < records; ++i) {
        std::vector<uint8_t> r = leakBytes(100 + i);
        b.v.insert(b.v.end(), r.begin(), r.end());
    }
    return b.v;
}

// Each text takes a 32-byte slot, so the file is 4 + 32 * texts bytes long.
std::vector<uint8_t> commentFile(int32_t count, const std::vector<std::string>& texts) {
    Bytes b;
    b.i32(count);
    for (const std::string& t : texts) b.text(t, 32);
    return b.v;
}

}  // namespace

using TargetListTest = DeviceTest;

TEST_F(TargetListTest, LeakRecordFieldsAtTheirOffsets) {
    std::vector<uint8_t> bytes = leakBytes(42);
    ASSERT_EQ(bytes.size(), kLeakRecordSize);
    LeakRecord r;
    decodeLeakRecord(bytes.data(), r);
    EXPECT_EQ(r.leakId, 42);
    EXPECT_EQ(r.x, -1234567);
    EXPECT_EQ(r.y, 7654321);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.bandFreq[0], 745000000);
    EXPECT_EQ(r.bandFreq[2], -5);
    EXPECT_EQ(r.bandLevel[0], -12);
    EXPECT_EQ(r.bandLevel[1], 40);
    EXPECT_EQ(r.bandValid[0], 10);
    EXPECT_EQ(r.bandValid[2], 10);
    EXPECT_EQ(r.comment, 5);
    EXPECT_EQ(r.bandChannel[0], 17);
    EXPECT_EQ(r.bandChannel[2], 19);
    EXPECT_EQ(r.reserved4[15], 0xA4);
    EXPECT_EQ(r.reserved71[60], 0xC7);
    uint8_t back[kLeakRecordSize];
    encodeLeakRecord(r, back);
    // Encoding back must also reproduce the filler bytes, so data with no meaning here is not lost
    // on a save.
    EXPECT_EQ(std::vector<uint8_t>(back, back + kLeakRecordSize), bytes);
}

TEST_F(TargetListTest, DemoModeChoosesTheDemoFiles) {
    writeFile("serv/list_targets_demo", targetFile(2, 2));
    writeFile("serv/list_targets", targetFile(1, 1));
    writeFile("serv/list_comments_targets_demo", commentFile(2, {"Demo one", "Demo two"}));
    writeFile("serv/list_comments_targets", commentFile(1, {"Real"}));
    const struct {
        uint8_t demo;
        int32_t targets;
        const char* firstComment;
    } cases[] = {{1, 2, "Demo one"}, {0, 1, "Real"}};
    // Both rounds load lists whose first id is 100, so the target count and the first comment are
    // what tell the two files apart. The second round also shows that a shorter list replaces a
    // longer one.
    for (const auto& c : cases) {
        device.demoMode = c.demo;
        ASSERT_EQ(loadTargetList(), 1);
        ASSERT_EQ(loadCommentList(), 1);
        EXPECT_EQ(device.files.workOrderCount, c.targets);
        EXPECT_EQ(device.files.workOrderList[0].leakId, 100);
        EXPECT_STREQ(device.files.commentList[0], c.firstComment);
    }
}

TEST_F(TargetListTest, TargetCountsAreBounded) {
    device.demoMode = 1;
    // The count of 300 is cut to 256 before the length matters: the file holds just 256 records
    // and still loads. The last id is 100 + 255 = 355.
    writeFile("serv/list_targets_demo", targetFile(300, 256));
    ASSERT_EQ(loadTargetList(), 1);
    EXPECT_EQ(device.files.workOrderCount, 256);
    EXPECT_EQ(device.files.workOrderList[255].leakId, 355);

    // A negative count is taken as an empty list, not as damage: the load succeeds and drops the
    // 256 entries.
    writeFile("serv/list_targets_demo", targetFile(-2, 0));
    ASSERT_EQ(loadTargetList(), 1);
    EXPECT_EQ(device.files.workOrderCount, 0);
}

TEST_F(TargetListTest, DamagedTargetFileLeavesTheList) {
    device.demoMode = 1;
    // The good list of two that each damaged file below must leave in place.
    writeFile("serv/list_targets_demo", targetFile(2, 2));
    ASSERT_EQ(loadTargetList(), 1);
    std::vector<uint8_t> cut = targetFile(3, 3);
    // Three records need 4 + 3 * 152 = 460 bytes; one less makes the last record incomplete.
    cut.resize(cut.size() - 1);
    // A missing file, a count of three bytes instead of four, and a record cut short.
    const std::vector<std::vector<uint8_t>> damaged = {{}, {3, 0, 0}, cut};
    for (const auto& bytes : damaged) {
        std::filesystem::remove("serv/list_targets_demo");
        if (!bytes.empty()) writeFile("serv/list_targets_demo", bytes);
        EXPECT_EQ(loadTargetList(), 0);
        EXPECT_EQ(device.files.workOrderCount, 2);
        EXPECT_EQ(device.files.workOrderList[0].leakId, 100);
        EXPECT_EQ(device.files.workOrderList[2].leakId, 0);  // the cut file's third record
    }
}

TEST_F(TargetListTest, SaveTargetsRoundTrip) {
    device.demoMode = 1;
    writeFile("serv/list_targets_demo", targetFile(3, 3));
    ASSERT_EQ(loadTargetList(), 1);
    device.files.workOrderList[1].status = 5;
    ASSERT_EQ(saveTargetList(), 1);
    std::vector<uint8_t> bytes = readFile("serv/list_targets_demo");
    ASSERT_EQ(bytes.size(), 4u + 3 * kLeakRecordSize);
    // Status of the second record: 4 for the count, 152 for the first record, 40 within the
    // second, so byte 196.
    EXPECT_EQ(bytes[4 + kLeakRecordSize + 40], 5);
    std::vector<uint8_t> original = targetFile(3, 3);
    // Patching this one byte in a fresh file and comparing the whole shows that saving changes
    // nothing else.
    original[4 + kLeakRecordSize + 40] = 5;
    EXPECT_EQ(bytes, original);

    // One more than the 256 entries allowed. The save is refused with -1 before the file is
    // touched, so the earlier content must still be there.
    device.files.workOrderCount = 257;
    EXPECT_EQ(saveTargetList(), -1);
    EXPECT_EQ(readFile("serv/list_targets_demo"), original);
}

TEST_F(TargetListTest, CommentsBoundedAndTerminated) {
    device.demoMode = 1;
    std::vector<std::string> texts(32, "Fixed");
    texts[31] = std::string(32, 'x');  // fills its slot without a terminator
    writeFile("serv/list_comments_targets_demo", commentFile(40, texts));
    ASSERT_EQ(loadCommentList(), 1);
    EXPECT_EQ(device.files.commentCount, 32);
    // The last byte of the slot gives way to the terminator, so 31 of the 32 characters remain.
    EXPECT_EQ(std::string(device.files.commentList[31]), std::string(31, 'x'));

    // The header promises three texts but one follows. The load fails and the 32 comments from
    // before stay counted.
    writeFile("serv/list_comments_targets_demo", commentFile(3, {"only one"}));
    EXPECT_EQ(loadCommentList(), 0);
    EXPECT_EQ(device.files.commentCount, 32);
}

TEST_F(TargetListTest, SaveComments) {
    device.demoMode = 0;
    writeFile("serv/list_comments_targets", commentFile(2, {"Cable cut", "Loose connector"}));
    ASSERT_EQ(loadCommentList(), 1);
    ASSERT_EQ(saveCommentList(), 1);
    // An exact match means that the bytes after each text are written back as they were read, too.
    EXPECT_EQ(readFile("serv/list_comments_targets"),
              commentFile(2, {"Cable cut", "Loose connector"}));
    // One over the limit of 32 comments, refused like a target count of 257.
    device.files.commentCount = 33;
    EXPECT_EQ(saveCommentList(), -1);
}
