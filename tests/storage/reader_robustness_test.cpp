// Every reader of the device files against damaged input: random bytes behind a count that
// is sometimes plausible, sometimes huge or negative. The state must stay within its bounds
// (the sanitizer build also catches any read or write past a buffer).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "display/framebuffer.h"
#include "runtime/device_state.h"
#include "storage/channel_plan.h"
#include "storage/comment_list.h"
#include "storage/profile_list.h"
#include "storage/server_list.h"
#include "storage/settings_check.h"
#include "storage/settings_file.h"
#include "storage/startup_image.h"
#include "storage/target_list.h"
#include "storage/trace_file.h"
#include "support/device_fixture.h"

namespace {

// Builds a four-byte count slot, 0 to 299 whole records and a tail shorter than one record: 150
// records of 20 bytes give 3004 to 3023 bytes. Three times in four a count from the table replaces
// the random first four bytes, without regard to how many records really follow.
std::vector<uint8_t> damagedFile(std::mt19937& random, size_t recordSize) {
    const int32_t counts[] = {0, 1, 3, 150, 151, 255, 256, 257, 1000, -1, INT32_MIN, INT32_MAX};
    int32_t count = counts[random() % (sizeof counts / sizeof counts[0])];
    size_t records = random() % 300;
    std::vector<uint8_t> bytes(4 + records * recordSize + random() % recordSize);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    if (random() % 4 != 0) std::memcpy(bytes.data(), &count, 4);  // little-endian host
    // Cutting to 0 to 5 bytes comes after the count is copied in, so the copy has its four bytes
    // to write to; lengths below 4 leave no full count.
    if (random() % 8 == 0) bytes.resize(random() % 6);
    return bytes;
}

// strnlen stops at size and returns size when it finds no terminator, so only a smaller result
// means that the text ends inside its slot.
bool terminatedWithin(const char* text, size_t size) {
    return strnlen(text, size) < size;
}

}  // namespace

using ReaderRobustnessTest = DeviceTest;

TEST_F(ReaderRobustnessTest, RandomListFilesKeepTheListsInBounds) {
    std::mt19937 random(2026);
    device.demoMode = 1;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        writeFile("serv/PAL_BG", damagedFile(random, 8));
        writeFile("serv/list_servers", damagedFile(random, 20));
        writeFile("serv/list_domain_name", damagedFile(random, 64));
        writeFile("serv/list_profile_v3_1_1", damagedFile(random, 187));
        writeFile("serv/list_targets_demo", damagedFile(random, 152));
        writeFile("serv/list_comments_targets_demo", damagedFile(random, 32));
        device.settings.tvStandard = 1;
        loadChannelPlan();
        loadServerList();
        loadProfileList();
        loadTargetList();
        loadCommentList();
        // Runs after the loads because its channel repairs depend on the plan just read.
        checkSettings();

        const FileState& f = device.files;
        // A failed ASSERT leaves the test at once, so the loops below do not index the arrays with
        // a count that is out of range.
        ASSERT_GE(f.channelCount, 0);
        ASSERT_LE(f.channelCount, kMaxChannels);
        // Equality is allowed: a plan that never reaches the boundary has its index at the count.
        ASSERT_LE(f.firstIndex200, f.channelCount);
        ASSERT_LE(f.firstIndex650, f.channelCount);
        for (int32_t i = 0; i < f.channelCount; ++i) {
            ASSERT_TRUE(terminatedWithin(f.channelName[i], 16));
        }
        ASSERT_GE(f.serverCount, 0);
        ASSERT_LE(f.serverCount, kMaxServers);
        for (int32_t i = 0; i < f.serverCount; ++i) {
            ASSERT_TRUE(terminatedWithin(f.serverName[i], 16));
            ASSERT_TRUE(terminatedWithin(f.serverAddressText[i], 16));
            ASSERT_TRUE(terminatedWithin(f.serverHostName[i], 64));
        }
        ASSERT_GE(f.profileCount, 0);
        ASSERT_LE(f.profileCount, kMaxProfiles);
        ASSERT_GE(f.workOrderCount, 0);
        ASSERT_LE(f.workOrderCount, kMaxWorkOrders);
        ASSERT_GE(f.commentCount, 0);
        ASSERT_LE(f.commentCount, kMaxComments);
        const SettingsBlock& s = device.settings;
        // With an empty plan no unsigned index can be below the count, so there is nothing to
        // compare.
        if (f.channelCount > 0) {
            for (const uint8_t* channels : {s.qamChannel, s.pilotChannel, s.ofdmChannel}) {
                for (int band = 0; band < 3; ++band) ASSERT_LT(channels[band], f.channelCount);
            }
            ASSERT_LT(s.scanMaxChannel, f.channelCount);
        }
    }
}

TEST_F(ReaderRobustnessTest, RandomBitmapsAndSettings) {
    initPalette();
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<uint8_t> bytes(random() % 40000);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        // A BMP file keeps the offset of its pixels at byte 10. A random 32-bit value there nearly
        // always points past the end, so about half of the longer files get 54 to 253 instead; the
        // size test keeps the copy inside the buffer.
        if (bytes.size() > 14 && random() % 2) {
            uint32_t offset = 54 + random() % 200;
            std::memcpy(bytes.data() + 10, &offset, 4);
        }
        writeFile("serv/logo.bmp", bytes);
        writeFile("trace/t.bmp", bytes);
        // The remainder never exceeds the size, so the range is valid for an empty vector too, and
        // the lengths fall on both sides of the 200-byte record.
        writeFile("serv/settings",
                  std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() % 250));
        loadStartupImage();
        readTraceBitmap("trace/t.bmp");
        readSettings();
        for (int i = 0; i < kScreenPixels; i += 97) ASSERT_LT(device.display.indexPlane[i], 16);
    }
}
