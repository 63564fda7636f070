// The file store a new instrument starts with, generated at build time, read back with the
// instrument's own readers.
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "runtime/device_state.h"
#include "runtime/settings_block.h"
#include "storage/channel_plan.h"
#include "storage/comment_list.h"
#include "storage/profile_list.h"
#include "storage/server_list.h"
#include "storage/settings_check.h"
#include "storage/settings_file.h"
#include "storage/startup_image.h"
#include "storage/target_list.h"

namespace fs = std::filesystem;

namespace {

// The build writes the store beside bin/, where the test programs live.
fs::path defaultStore() {
    // The link names the running test program, so two parent steps drop its file name and then
    // bin/: /x/bin/test gives /x/filestore, whatever the current folder is.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "filestore";
}

class DefaultStoreTest : public DeviceTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the copy below needs scratch as its destination.
        DeviceTest::SetUp();
        const fs::path store = defaultStore();
        // A fatal failure in SetUp makes the test framework skip the test body, so a missing store
        // gives this one message rather than a failure in each loader.
        ASSERT_TRUE(fs::is_directory(store / "serv"))
            << store << " is missing; the filestore target builds it";
        // The tests work on a copy, which keeps the built store unchanged. The recursive option
        // brings the subfolders along, including empty ones.
        fs::copy(store, scratch, fs::copy_options::recursive);
    }

    // The files of the settings' TV standard, in the order the start-up loading reads them.
    void loadSettingsWithTheirPlan() {
        // The settings must be read first: loadChannelPlan picks its table by settings.tvStandard,
        // which comes from this file.
        ASSERT_EQ(readSettings(), 1);
        ASSERT_EQ(loadServerList(), 1);
        ASSERT_EQ(loadChannelPlan(), 1);
    }
};

struct PlanCase {
    uint8_t tvStandard;
    int32_t count;
    const char* firstName;
    const char* lastName;
    int32_t probeIndex;  // a channel of the public table, as the loader names it
    const char* probeName;
    int32_t probeKHz;
};

// Centres: visual carrier + 1.75 MHz (NTSC) or + 2.75 MHz (PAL), cut to whole MHz.
const PlanCase kPlans[] = {
    {0, 134, "2/57~MHz", "135/861~MHz", 13, "17/141~MHz", 141000},
    {1, 101, "E2/51~MHz", "E69/858~MHz", 52, "E21/474~MHz", 474000},
    {2, 99, "R1/52~MHz", "69/858~MHz", 13, "R6/178~MHz", 178000},
};

TEST_F(DefaultStoreTest, EveryChannelPlanAscendsAndSpansTheDetectorBands) {
    for (const PlanCase& plan : kPlans) {
        SCOPED_TRACE(static_cast<int>(plan.tvStandard));
        // Set directly, without reading the settings file, so that all three tables are tried and
        // not just the one the store selects.
        device.settings.tvStandard = plan.tvStandard;
        ASSERT_EQ(loadChannelPlan(), 1);
        const FileState& f = device.files;
        // Fatal on purpose: the checks below use the expected count's last index and the probe
        // index, which mean nothing in a table of another length.
        ASSERT_EQ(f.channelCount, plan.count);
        ASSERT_LE(f.channelCount, kMaxChannels);
        // The comparison is strict, so two channels at the same frequency fail as well as a pair
        // out of order.
        for (int32_t i = 1; i < f.channelCount; ++i) {
            EXPECT_LT(f.channelFreq[i - 1], f.channelFreq[i]) << "channel " << i;
        }
        EXPECT_STREQ(f.channelName[0], plan.firstName);
        EXPECT_STREQ(f.channelName[f.channelCount - 1], plan.lastName);
        EXPECT_STREQ(f.channelName[plan.probeIndex], plan.probeName);
        EXPECT_EQ(f.channelFreq[plan.probeIndex], plan.probeKHz);

        // These bounds keep the index just below the 200 MHz mark and the index at the 650 MHz
        // mark inside the table.
        ASSERT_GT(f.firstIndex200, 0);
        ASSERT_LT(f.firstIndex650, f.channelCount);
        // In an ascending table, a channel under 200000 kHz directly before one at or above it
        // proves that the index is the first at or above 200 MHz. The 650 MHz pair works the same
        // way.
        EXPECT_LT(f.channelFreq[f.firstIndex200 - 1], 200000);
        EXPECT_GE(f.channelFreq[f.firstIndex200], 200000);
        EXPECT_LT(f.channelFreq[f.firstIndex650 - 1], 650000);
        EXPECT_GE(f.channelFreq[f.firstIndex650], 650000);
        EXPECT_GE(f.channelFreq[f.channelCount - 1], 840000);
        EXPECT_LE(f.channelFreq[f.channelCount - 1], 870000);
    }
}

TEST_F(DefaultStoreTest, DetectorBandsSitOnTheChannelsOfTheHubLeaks) {
    loadSettingsWithTheirPlan();
    checkSettings();
    const SettingsBlock& s = device.settings;
    const FileState& f = device.files;
    EXPECT_EQ(s.tvStandard, 0);
    // 139.25, 433.25 and 793.25 MHz carriers, which the detector rounds to 140, 435 and
    // 795 MHz, the demonstration leaks' band frequencies.
    const int32_t centres[3] = {141000, 435000, 795000};
    // The three channel settings are indexes into the plan, not frequencies. With this plan 141000
    // kHz stands at index 13, and since the plan ascends strictly no other index can match.
    for (int band = 0; band < 3; ++band) {
        SCOPED_TRACE(band);
        EXPECT_EQ(s.bandMode[band], 1);
        EXPECT_EQ(f.channelFreq[s.qamChannel[band]], centres[band]);
        EXPECT_EQ(f.channelFreq[s.pilotChannel[band]], centres[band]);
        EXPECT_EQ(f.channelFreq[s.ofdmChannel[band]], centres[band]);
    }
    // The harmonics are held in Hz while the plan is in kHz. Here 435000000 - 2444445 gives
    // 432555555, and the next line's sum is 797555555.
    EXPECT_EQ(s.ofdmHarmonic1Hz[1], 435000000 - 2444445);
    EXPECT_EQ(s.ofdmHarmonic2Hz[2], 795000000 + 2555555);
    EXPECT_EQ(s.brightnessStep, 7);
    EXPECT_DOUBLE_EQ(device.brightnessFactor, 1.0);
    EXPECT_EQ(s.scanMinChannel, 0);
    // The limit is an inclusive index: the 134 channels of this plan end at 133.
    EXPECT_EQ(s.scanMaxChannel, f.channelCount - 1);
    EXPECT_STREQ(s.deviceId, "LM-DEMO-0001");
    EXPECT_EQ(s.lastAutoCalibration.hour, 255);
}

TEST_F(DefaultStoreTest, SettingsNeedNoRepairAtStartUp) {
    loadSettingsWithTheirPlan();
    // Taken before any check runs. Comparing encoded bytes covers the whole stored form, without a
    // list of fields to keep up to date.
    uint8_t asRead[kSettingsSize];
    encodeSettings(device.settings, asRead);
    device.files.profilePath = "serv/list_profile_v3_1_1";
    checkSettingsBands();
    // The profiles load between the two checks, and loading can itself lower settings.profileIndex
    // to the last profile, so a stored index that is too high shows up as a changed byte below.
    ASSERT_EQ(loadProfileList(), 1);
    checkSettingsRest();
    uint8_t repaired[kSettingsSize];
    encodeSettings(device.settings, repaired);
    for (size_t i = 0; i < kSettingsSize; ++i) {
        EXPECT_EQ(repaired[i], asRead[i]) << "byte " << i;
    }
    // The loop above compares kSettingsSize bytes only; this catches a file with extra bytes at
    // its end.
    EXPECT_EQ(readFile("serv/settings").size(), kSettingsSize);
}

TEST_F(DefaultStoreTest, ServersUseDocumentationAddressesAndOneHasAHostName) {
    ASSERT_EQ(loadServerList(), 1);
    const FileState& f = device.files;
    ASSERT_GE(f.serverCount, 2);
    ASSERT_LE(f.serverCount, 3);
    int withHostName = 0;
    for (int32_t i = 0; i < f.serverCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(f.serverName[i][0], 0);
        const uint8_t* a = f.serverAddress[i];
        // The three networks set aside for examples, so a new instrument holds no real host's
        // address. The last number is left free.
        bool documentation = (a[0] == 192 && a[1] == 0 && a[2] == 2) ||
                             (a[0] == 198 && a[1] == 51 && a[2] == 100) ||
                             (a[0] == 203 && a[1] == 0 && a[2] == 113);
        EXPECT_TRUE(documentation);
        if (f.serverHostName[i][0] != 0) {
            ++withHostName;
            // With a host name set, the address text begins with that name. "hub.example.net" is
            // exactly 15 characters long, so the limit covers it whole.
            EXPECT_EQ(std::strncmp(f.serverAddressText[i], f.serverHostName[i], 15), 0);
        }
    }
    // Together with the next line this fixes which entry has the name: one server only, and it is
    // the first.
    EXPECT_EQ(withHostName, 1);
    EXPECT_STREQ(f.serverHostName[0], "hub.example.net");
}

TEST_F(DefaultStoreTest, EachModuleHasOneDemonstrationProfile) {
    struct ProfileCase {
        const char* path;
        const char* apn;  // "" for any non-empty network name
    };
    const ProfileCase cases[] = {
        {"serv/list_profile_v3_1_1", "internet"},
        {"serv/list_profile_WiFi_v3_1_1", ""},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.path);
        // loadProfileList reads the file named here, so each pass replaces the list left by the
        // one before.
        device.files.profilePath = c.path;
        ASSERT_EQ(loadProfileList(), 1);
        ASSERT_EQ(device.files.profileCount, 1);
        const ProfileRecord& p = device.files.profileList[0];
        EXPECT_NE(p.name[0], 0);
        if (c.apn[0] != 0) {
            EXPECT_STREQ(p.apn, c.apn);
        } else {
            EXPECT_NE(p.apn[0], 0);
        }
    }
}

TEST_F(DefaultStoreTest, WorkOrdersAndCommentsStartEmptyAndTraceFoldersExist) {
    for (uint8_t demo : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(demo));
        device.demoMode = demo;
        // Non-zero counts are planted in each pass, so a loader that returns 1 without resetting
        // its count is caught.
        device.files.workOrderCount = 7;
        device.files.commentCount = 7;
        EXPECT_EQ(loadTargetList(), 1);
        EXPECT_EQ(device.files.workOrderCount, 0);
        EXPECT_EQ(loadCommentList(), 1);
        EXPECT_EQ(device.files.commentCount, 0);
    }
    for (const char* folder :
         {"trace/Leakage detector", "trace/Spectrum scanner", "trace/Work orders"}) {
        EXPECT_TRUE(fs::is_directory(scratch / folder)) << folder;
    }
}

TEST_F(DefaultStoreTest, StartupImageLoadsAndLeavesTheVersionTextOnAPlainGround) {
    const std::vector<uint8_t> bmp = readFile("serv/logo.bmp");
    // A row takes 240 * 3 = 720 bytes, already a multiple of four, so there is no row padding and
    // the file has 54 + 230400 = 230454 bytes.
    ASSERT_EQ(bmp.size(), 54u + 240u * 320u * 3u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp[10], 54);                  // pixel-data offset
    EXPECT_EQ(bmp[18], 240);                 // width
    // 320 needs two bytes, 64 + (1 << 8), while the width fits in one.
    EXPECT_EQ(bmp[22] | bmp[23] << 8, 320);  // height, positive: rows bottom-up
    EXPECT_EQ(bmp[28], 24);                  // bits per pixel

    ASSERT_EQ(loadStartupImage(), 1);
    // The loaded image is stored column by column, so x is multiplied by the height. The three
    // 5-bit parts are packed into one number for comparing: (24, 24, 24) becomes 25368.
    auto colourAt = [](int x, int y) {
        const uint8_t* e = device.files.startupImage[x * kScreenHeight + y];
        return e[0] << 10 | e[1] << 5 | e[2];
    };
    std::set<int> colours;
    for (int x = 0; x < kScreenWidth; ++x) {
        for (int y = 0; y < kScreenHeight; ++y) colours.insert(colourAt(x, y));
    }
    // Rules out an image that loaded as a blank or nearly plain area.
    EXPECT_GT(colours.size(), 8u);

    // "LM~6.1.8" goes at (110, 199) in ink 8 (17, 5, 5): its ground must be one light colour.
    const int ground = colourAt(110, 195);
    // The area has 71 * 21 = 1491 pixels; the fatal check stops at the first wrong one instead of
    // reporting them all.
    for (int x = 110; x <= 180; ++x) {
        for (int y = 195; y <= 215; ++y) ASSERT_EQ(colourAt(x, y), ground) << x << "," << y;
    }
    // Each part runs from 0 to 31, so 24 or more in all three keeps the ground well above the
    // ink's 17, 5 and 5.
    EXPECT_GE(ground >> 10, 24);
    EXPECT_GE(ground >> 5 & 31, 24);
    EXPECT_GE(ground & 31, 24);
}

}  // namespace
