/*
 * Builds channel plan files in memory, writes them under serv/ and checks what loadChannelPlan()
 * makes of them. Each test sets device.settings.tvStandard, which picks the file and the offset,
 * then loads and reads the result from device.files. A load returns 1 when the announced channels
 * were read, with the count held to its limits, and 0 when the file ended early, was missing or
 * the standard is unknown. After a 0 the plan may be the part read so far or, if not even a count
 * could be had, the one from before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_builder.h"
#include "runtime/device_state.h"
#include "storage/channel_plan.h"
#include "support/device_fixture.h"

namespace {

struct Channel {
    std::string name;  // up to 3 bytes; shorter names end with a zero
    // The carrier as stored in the file, before the loader adds the standard's offset.
    int32_t kHz;
};

// The count is passed separately so that a test can announce more channels than it writes, or a
// negative number.
std::vector<uint8_t> planFile(const std::vector<Channel>& channels, int32_t count) {
    Bytes b;
    b.i32(count);
    // A record is 3 + 4 + 1 = 8 bytes. The last byte is not zero, so a loader that took it for
    // data would give wrong names or frequencies.
    for (const Channel& c : channels) b.text(c.name, 3).i32(c.kHz).u8(0xEE);
    return b.v;
}

std::vector<uint8_t> planFile(const std::vector<Channel>& channels) {
    return planFile(channels, static_cast<int32_t>(channels.size()));
}

// n channels from 100 MHz upwards in 8 MHz steps of carrier.
std::vector<Channel> steppedPlan(int n) {
    std::vector<Channel> plan;
    // The number in the name starts again at 0 after 99, which keeps it within three bytes:
    // channel 150 is "C50".
    for (int i = 0; i < n; ++i) plan.push_back({"C" + std::to_string(i % 100), 100000 + 8000 * i});
    return plan;
}

}  // namespace

using ChannelPlanTest = DeviceTest;

// The names differ from file to file, so they also tell which one was read. 470500 + 1750 = 472250
// gives 472 MHz and 470500 + 2750 = 473250 gives 473, as the rest below a megahertz is cut off.
TEST_F(ChannelPlanTest, EachStandardReadsItsFileWithItsOffset) {
    // The same carrier in each file: NTSC adds 1750 kHz, both PAL plans 2750 kHz.
    writeFile("serv/NTSC", planFile({{"A", 470500}}));
    writeFile("serv/PAL_BG", planFile({{"B", 470500}}));
    writeFile("serv/PAL_DK", planFile({{"D", 470500}}));
    const struct {
        uint8_t standard;
        const char* name;
        int32_t kHz;
    } cases[] = {
        {0, "A/472~MHz", 472000},
        {1, "B/473~MHz", 473000},
        {2, "D/473~MHz", 473000},
    };
    for (const auto& c : cases) {
        // Cast because a uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(c.standard));
        device.settings.tvStandard = c.standard;
        ASSERT_EQ(loadChannelPlan(), 1);
        ASSERT_EQ(device.files.channelCount, 1);
        EXPECT_STREQ(device.files.channelName[0], c.name);
        EXPECT_EQ(device.files.channelFreq[0], c.kHz);
    }
}

TEST_F(ChannelPlanTest, NamesAndWholeMegahertz) {
    device.settings.tvStandard = 1;
    // The length 3 given with "7\0X" keeps the bytes after the zero; from the literal alone the
    // string would end at "7" and test nothing. For "N", -5000 + 2750 = -2250, which becomes -2
    // where rounding down would give -3.
    writeFile("serv/PAL_BG", planFile({{"E21", 471250},  // 474 MHz centre of PAL B/G channel E21
                                       {"5", 175250},
                                       {std::string("7\0X", 3), 189250},
                                       {"S99", 999999},
                                       {"N", -5000}}));
    ASSERT_EQ(loadChannelPlan(), 1);
    const FileState& f = device.files;
    ASSERT_EQ(f.channelCount, 5);
    EXPECT_STREQ(f.channelName[0], "E21/474~MHz");
    EXPECT_EQ(f.channelFreq[0], 474000);
    EXPECT_STREQ(f.channelName[1], "5/178~MHz");
    EXPECT_EQ(f.channelFreq[1], 178000);
    EXPECT_STREQ(f.channelName[2], "7/192~MHz");  // the name ends at its zero byte
    EXPECT_STREQ(f.channelName[3], "S99/1002~MHz");
    EXPECT_EQ(f.channelFreq[3], 1002000);
    EXPECT_STREQ(f.channelName[4], "N/-2~MHz");  // truncated towards zero
    EXPECT_EQ(f.channelFreq[4], -2000);
}

// The two indices point to the first channel at or above 200 and 650 MHz once the offset is added.
// When no channel gets that far, the index equals the channel count, one past the last: three
// channels up to 561.75 MHz give 3.
TEST_F(ChannelPlanTest, BoundariesAndItemCounts) {
    device.settings.tvStandard = 0;
    const struct {
        const char* name;
        std::vector<Channel> plan;
        uint8_t i200;
        uint8_t i650;
    } cases[] = {
        {"both reached",
         {{"2", 55250},
          {"7", 175250},
          {"13", 198250},
          {"30", 500000},
          {"80", 648250},
          {"81", 700000}},
         2,
         4},  // 198250 + 1750 = 200000 and 648250 + 1750 = 650000 count as reached
        {"no 650 MHz", {{"2", 55250}, {"30", 500000}, {"40", 560000}}, 1, 3},
        {"no 200 MHz", {{"2", 55250}, {"3", 61250}}, 2, 2},
        {"empty", {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker: the load sets entries 1, 2 and 4 to the channel count and must leave entry 0
        // alone.
        device.files.scanMenuItemCounts[0] = 77;
        writeFile("serv/NTSC", planFile(c.plan));
        ASSERT_EQ(loadChannelPlan(), 1);
        const FileState& f = device.files;
        int32_t n = static_cast<int32_t>(c.plan.size());
        EXPECT_EQ(f.channelCount, n);
        EXPECT_EQ(f.firstIndex200, c.i200);
        EXPECT_EQ(f.firstIndex650, c.i650);
        EXPECT_EQ(f.scanMenuItemCounts[1], n);
        EXPECT_EQ(f.scanMenuItemCounts[2], n);
        EXPECT_EQ(f.scanMenuItemCounts[4], n);
        EXPECT_EQ(f.scanMenuItemCounts[0], 77);
    }
}

TEST_F(ChannelPlanTest, CountsAreBounded) {
    device.settings.tvStandard = 1;
    // Ten channels more than the 150 that are kept; the load still counts as a success.
    writeFile("serv/PAL_BG", planFile(steppedPlan(160)));
    ASSERT_EQ(loadChannelPlan(), 1);
    EXPECT_EQ(device.files.channelCount, 150);
    // 100000 + 1192000 + 2750 = 1294750, and the integer division cuts it to 1294000.
    EXPECT_EQ(device.files.channelFreq[149], (100000 + 8000 * 149 + 2750) / 1000 * 1000);

    // A negative count is taken as an empty plan and not as an error, even with three records
    // behind it.
    writeFile("serv/PAL_BG", planFile(steppedPlan(3), -4));
    EXPECT_EQ(loadChannelPlan(), 1);
    EXPECT_EQ(device.files.channelCount, 0);
    EXPECT_EQ(device.files.scanMenuItemCounts[1], 0);
}

TEST_F(ChannelPlanTest, ShortFileKeepsTheChannelsReadSoFar) {
    device.settings.tvStandard = 1;
    std::vector<uint8_t> bytes = planFile(steppedPlan(20), 40);  // 20 records of 40
    // 4 + 20 * 8 = 164 bytes less 3 leave 161. Nineteen whole records end at byte 156, so the
    // twentieth has only 5 of its 8 bytes and is not kept.
    bytes.resize(bytes.size() - 3);                              // and the last one cut
    writeFile("serv/PAL_BG", bytes);
    EXPECT_EQ(loadChannelPlan(), 0);
    const FileState& f = device.files;
    EXPECT_EQ(f.channelCount, 19);
    EXPECT_EQ(f.scanMenuItemCounts[4], 19);
    // Channel 12 is just below the boundary at 100 + 96 + 2.75 = 198.75 MHz.
    EXPECT_EQ(f.firstIndex200, 13);  // 100 + 8 * 13 + 2.75 = 206.75 MHz
    EXPECT_EQ(f.firstIndex650, 19);  // not reached within the 19
}

TEST_F(ChannelPlanTest, UnreadableOrUnknownLeavesThePlan) {
    // Values that none of the files below would produce, set once, so every failed load in the
    // loop has to leave them standing.
    device.files.channelCount = 7;
    device.files.firstIndex200 = 3;
    const struct {
        const char* name;
        uint8_t standard;
        std::vector<uint8_t> ntsc;  // empty vector: no file
    } cases[] = {
        {"missing file", 0, {}},
        {"no count", 0, {1, 2}},
        {"standard beyond PAL D/K", 3, planFile({{"A", 470500}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed on every pass, so that the missing-file case does not depend on its place in the
        // table; removing an absent file is no error.
        std::filesystem::remove("serv/NTSC");
        if (!c.ntsc.empty()) writeFile("serv/NTSC", c.ntsc);
        // A good PAL D/K file is in place, so treating standard 3 as the last known one would load
        // a channel and be noticed.
        writeFile("serv/PAL_DK", planFile({{"A", 470500}}));
        device.settings.tvStandard = c.standard;
        EXPECT_EQ(loadChannelPlan(), 0);
        EXPECT_EQ(device.files.channelCount, 7);
        EXPECT_EQ(device.files.firstIndex200, 3);
    }
}
