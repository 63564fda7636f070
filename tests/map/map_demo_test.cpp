// The map of the demonstration drive from the default store, as the work-order screen gets
// it: power-on, entry to the Work order mode, a download, then one redraw.
#include <gtest/gtest.h>

#include <filesystem>

#include "instrument/mode_entry.h"
#include "map_fixture.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"
#include "workorders/work_order_list.h"
#include "world/simulated_download.h"

namespace fs = std::filesystem;

namespace {

class MapDemoTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        const fs::path store =
            fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "filestore";
        ASSERT_TRUE(fs::exists(store / "map/Demo_area.inf")) << "the filestore target builds it";
        fs::copy(store, scratch, fs::copy_options::recursive);
        startupLoad();
        device.deviceOn = 1;
        device.menuCursor = 3;
        modeMenuKeys(KeyOk);  // the Work order mode logs the drive's first twenty points
        simulateDownload();
        takeDownload();
    }

    void redraw(int32_t zoom) {
        device.map.zoom = zoom;
        updateHeadingAndFollow();
        prepareMapView();
        clearScreen();
        drawMap();
    }

    int count(uint8_t colour) const {
        int n = 0;
        for (int y = 39; y <= 301; ++y) {
            for (int x = 1; x <= 238; ++x) n += indexAt(x, y) == colour;
        }
        return n;
    }
};

TEST_F(MapDemoTest, TheInstalledMapIsListed) {
    ASSERT_GE(device.files.mapCount, 1);
    EXPECT_STREQ(device.files.mapNames[0], "Demo_area");
}

TEST_F(MapDemoTest, DriveShowsStreetsLabelsTrackAndTheFiveLeaks) {
    ASSERT_EQ(device.map.trackPos, 19);
    redraw(1);
    EXPECT_EQ(device.map.noMap, 0);
    // The drive's last step runs 11 m west for 3 m north: the map turns to a bearing of
    // 900 - 1647 tenths, west-north-west up.
    EXPECT_EQ(device.map.heading, -747);
    EXPECT_GT(count(15), 1000);  // residential streets
    EXPECT_GT(count(13), 200);   // the arterial the drive follows
    EXPECT_GT(count(0), 100);    // labels and track dots
    EXPECT_GT(count(2), 60);     // the position icon
    // At zoom 3 all five leaks of the download stand in view as red flags.
    const int iconOnly = count(2);
    redraw(3);
    EXPECT_GT(count(2), iconOnly + 5 * 40);
}

}  // namespace
