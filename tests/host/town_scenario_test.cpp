// A detector session on the shipped town in the headless shell: the town's store, its
// scenario read as `--scenario` reads it, and the drive through its streets. The level rises
// as the drive nears each leak and falls after it, the streets' names stand on the map
// display, the leak the hub does not know is found and flagged, and a work order closes with
// its report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "detector/leak_map_display.h"
#include "device_fixture.h"
#include "host/headless/headless_shell.h"
#include "host/scenario_file.h"
#include "instrument/events.h"
#include "map/map_projection.h"
#include "runtime/device_state.h"
#include "world/scenario.h"

namespace fs = std::filesystem;

namespace {

// The seconds of the drive at which it passes the three leaks of scenarios/town.toml: the
// Lumetra Avenue leak (work order 2701), the Elm Street one (2702) and the South Road one,
// which the hub does not know.
constexpr int kPassAvenue = 45;
constexpr int kPassElm = 135;
constexpr int kPassSouth = 205;
constexpr uint8_t kLabelColour = 0;
constexpr uint8_t kAvenueColour = 13;  // a primary road, the town's only one
constexpr uint8_t kFoundFlagColour = 7;
constexpr uint8_t kSentFlagColour = 4;

class TownScenarioTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        const fs::path store = LUMETRA_TOWN_STORE;
        ASSERT_TRUE(fs::exists(store / "scenarios/town.toml")) << "the town target builds it";
        for (const fs::directory_entry& e : fs::directory_iterator(store)) {
            fs::copy(e.path(), scratch / e.path().filename(), fs::copy_options::recursive);
        }
        ScenarioPlace place;
        place.mapFolders = {"."};
        std::string error;
        ASSERT_TRUE(readScenarioFile("scenarios/town.toml", place, scenario, error)) << error;
        setPlatform(&headless);
    }
    void TearDown() override {
        setPlatform(nullptr);
        scenario = Scenario{};
        DeviceTest::TearDown();
    }

    // Power-on, the detector, "Yes" to the server: the download and the measuring begin.
    void startDetector() {
        headless.pressKey(KeyPower);
        headless.wait(1500);
        headless.pressKey(KeyOk);
        headless.pressKey(KeyF1);
        headless.wait(5000);
        ASSERT_EQ(device.ModeScreen, 3);
        ASSERT_EQ(device.files.workOrderCount, 2);
    }
    // On until the drive's second `s`.
    void driveTo(int s) {
        for (int i = 0; i < 400 && device.world.scenarioRun.driveSecond < s; ++i) {
            headless.wait(1000);
        }
        ASSERT_EQ(device.world.scenarioRun.driveSecond, s);
    }

    int countIn(int x0, int y0, int x1, int y1, uint8_t colour) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += indexAt(x, y) == colour;
        }
        return n;
    }

    HeadlessShell headless{1772438709};  // 2026-03-02 08:05:09 UTC
};

TEST_F(TownScenarioTest, TheLevelRisesAsTheDriveNearsEachLeakAndFallsAfterIt) {
    ASSERT_NO_FATAL_FAILURE(startDetector());
    // The MID band's readout (whole uV/m, as the Level screen shows it) second by second.
    std::vector<int> level(kPassSouth + 40, -1);
    for (int s = 1; s < static_cast<int>(level.size()); ++s) {
        ASSERT_NO_FATAL_FAILURE(driveTo(s));
        level[s] = device.detector.levelField[1] / 10;
    }
    for (int pass : {kPassAvenue, kPassElm, kPassSouth}) {
        SCOPED_TRACE(pass);
        int peak = pass - 25;
        for (int s = pass - 25; s <= pass + 25; ++s) {
            if (level[s] > level[peak]) peak = s;
        }
        // Strongest as it passes (the MID band is measured every other second), rising before
        // and falling after; 200 m away (20 s at 10 m/s) the field is below the detector's
        // threshold.
        EXPECT_LE(std::abs(peak - pass), 3);
        EXPECT_GE(level[peak], 15);
        EXPECT_LT(level[pass - 7], level[pass - 3]);
        EXPECT_LT(level[pass - 3], level[peak]);
        EXPECT_LT(level[pass + 3], level[peak]);
        EXPECT_LT(level[pass + 7], level[pass + 3]);
        EXPECT_EQ(level[pass - 20], 0);
        EXPECT_EQ(level[pass + 20], 0);
    }
}

TEST_F(TownScenarioTest, TheStreetsNamesStandOnTheMapDisplay) {
    ASSERT_NO_FATAL_FAILURE(startDetector());
    ASSERT_NO_FATAL_FAILURE(driveTo(20));  // on Lumetra Avenue, heading east
    headless.pressKey(KeyF3);              // the map display
    ASSERT_EQ(device.displayType, 3);
    EXPECT_NEAR(device.map.heading, 900, 10);  // heading up: east is up
    const std::vector<uint8_t> named(device.display.indexPlane,
                                     device.display.indexPlane + kScreenWidth * kScreenHeight);
    // The same map without names: the pixels that differ are the labels' strokes.
    for (int32_t i = 0; i < device.map.objectCount; ++i) device.map.objects[i].nameLength = 0;
    drawLeakMapDisplay();
    ASSERT_GT(countIn(0, 48, 239, 288, kAvenueColour), 100) << "the avenue is drawn";
    int strokes = 0;
    int besideAvenue = 0;
    for (int y = 48; y <= 288; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (named[y * kScreenWidth + x] != kLabelColour || indexAt(x, y) == kLabelColour) {
                continue;
            }
            ++strokes;
            // A label runs 15 px beside its road, its letters a few pixels high.
            besideAvenue += countIn(std::max(x - 25, 0), std::max(y - 25, 48),
                                    std::min(x + 25, kScreenWidth - 1), std::min(y + 25, 288),
                                    kAvenueColour) > 0;
        }
    }
    EXPECT_GT(strokes, 100);
    EXPECT_GT(besideAvenue, 40);
    // Turned north into Station Road at 60 s, the map turns with the drive.
    ASSERT_NO_FATAL_FAILURE(driveTo(75));
    EXPECT_NEAR(device.map.heading, 0, 10);
}

TEST_F(TownScenarioTest, TheLeakTheHubDoesNotKnowIsFoundAndFlagged) {
    ASSERT_NO_FATAL_FAILURE(startDetector());
    ASSERT_NO_FATAL_FAILURE(driveTo(kPassSouth - 30));
    headless.pressKey(KeyF3);
    const int before = countIn(0, 48, 239, 288, kFoundFlagColour);
    EXPECT_EQ(device.world.currentLeak.leakId, -1);
    ASSERT_NO_FATAL_FAILURE(driveTo(kPassSouth + 15));
    const LeakRecord& found = device.world.currentLeak;
    ASSERT_EQ(found.leakId, 0);
    // Flagged where it was heard strongest, beside South Road within a few metres of it.
    const MapPoint leak = mercatorProject(scenario.leaks[2].latitude, scenario.leaks[2].longitude);
    EXPECT_LE(std::hypot(found.x - leak.x, found.y - leak.y), 25);
    EXPECT_EQ(found.bandValid[1], 10);
    EXPECT_GT(countIn(0, 48, 239, 288, kFoundFlagColour), before + 20);
    // "Close leak" on a leak without a number is refused.
    headless.pressKey(Key1);
    EXPECT_EQ(device.workOrders.closeRefusalOpen, 1);
}

TEST_F(TownScenarioTest, AWorkOrderClosesWithItsReport) {
    ASSERT_NO_FATAL_FAILURE(startDetector());
    ASSERT_NO_FATAL_FAILURE(driveTo(kPassAvenue));
    EXPECT_EQ(device.world.currentWorkOrder, 0);
    EXPECT_EQ(device.files.workOrderList[0].leakId, 2701);
    headless.pressKey(KeyF3);
    headless.pressKey(Key1);  // "1.Close leak"
    ASSERT_EQ(device.dropDownOpen, 1);
    headless.pressKey(KeyDown);  // "Closed<20"
    headless.pressKey(KeyOk);    // on to the comments
    headless.pressKey(KeyDown);  // "01.Defective Drop Connector"
    headless.pressKey(KeyOk);
    ASSERT_EQ(device.workOrders.reportQuestionOpen, 1);
    const int sentBefore = countIn(0, 48, 239, 288, kSentFlagColour);
    headless.pressKey(KeyF1);  // "Send report"
    const WorkOrderState& w = device.workOrders;
    ASSERT_EQ(w.reportCount, 1);
    EXPECT_EQ(w.report[0].leakId, 2701);
    EXPECT_EQ(w.report[0].code, 20);
    EXPECT_EQ(w.report[0].comment, 1);
    ASSERT_EQ(device.world.sentCount, 1);
    EXPECT_EQ(device.files.workOrderCount, 1);
    EXPECT_EQ(device.files.workOrderList[0].leakId, 2702);
    // Driving on past it, the reported leak is not found again, and its flag is a sent one.
    ASSERT_NO_FATAL_FAILURE(driveTo(kPassAvenue + 10));
    EXPECT_EQ(device.world.currentLeak.leakId, -1);
    EXPECT_EQ(device.world.currentWorkOrder, -1);
    if (device.displayType == 3) {
        EXPECT_GT(countIn(0, 48, 239, 288, kSentFlagColour), sentBefore);
    }
    // The next work order is the Elm Street leak's, as the drive reaches it.
    ASSERT_NO_FATAL_FAILURE(driveTo(kPassElm));
    EXPECT_EQ(device.world.currentWorkOrder, 0);
}

}  // namespace
