#include "trace/trace_browser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "display/framebuffer.h"
#include "instrument/dispatch.h"
#include "runtime/device_state.h"
#include "storage/trace_file.h"

namespace {

// The instrument on the Trace menu, with traces 9, 100 and 10 in the scanner's folder.
class TraceBrowserTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        initPalette();
        initDrawingState();
        device.brightnessFactor = 1.0;
        device.deviceOn = 1;
        device.ScreenGroup = 1;
        device.fkeyMenuEnabled = 1;
        device.menuCursor = 1;
        std::filesystem::create_directories("trace/Spectrum scanner");
        for (int n : {9, 100, 10}) writeTrace(n);
    }

    // A trace of white with the pixel (5, 100) in colour n % 16.
    void writeTrace(int n) { writeTrace(std::to_string(n) + ". 03.02.2026 06-05-09.bmp", n % 16); }
    void writeTrace(const std::string& name, uint8_t colour) {
        std::memset(device.display.indexPlane, 1, sizeof device.display.indexPlane);
        device.display.indexPlane[100 * 240 + 5] = colour;
        ASSERT_EQ(writeTraceBitmap(("trace/Spectrum scanner/" + name).c_str()), 1);
    }

    void openScannerFolder() {
        device.menuCursor = 2;
        dispatchKey(KeyOk);
    }
};

TEST_F(TraceBrowserTest, FolderOpensNewestFirst) {
    openScannerFolder();
    EXPECT_EQ(device.ModeScreen, 1);
    EXPECT_EQ(device.traceFolder, 2);
    EXPECT_EQ(device.fkeyMenuEnabled, 0);
    EXPECT_STREQ(device.tracePath, "trace/Spectrum scanner/");
    ASSERT_EQ(device.files.dirCount, 3);
    EXPECT_EQ(std::strncmp(device.files.dirList[0], "100.", 4), 0);
    EXPECT_EQ(std::strncmp(device.files.dirList[1], "10.", 3), 0);
    EXPECT_EQ(std::strncmp(device.files.dirList[2], "9.", 2), 0);
    EXPECT_EQ(device.menuCursor, 0);
    // The list's first row (top 276, rows of 17) is selected.
    EXPECT_EQ(pixel(1, 270), 0x8B2B2Bu);
}

TEST_F(TraceBrowserTest, ViewerStepsThroughTheFolderAndStopsAtItsEnds) {
    openScannerFolder();
    dispatchKey(KeyOk);
    EXPECT_EQ(device.ModeScreen, 2);
    EXPECT_EQ(indexAt(5, 100), 100 % 16);
    // The name bar replaces the soft keys: yellow with an ink frame.
    EXPECT_EQ(pixel(5, 10), 0xFBFB00u);
    EXPECT_EQ(pixel(0, 10), 0x8B2B2Bu);

    dispatchKey(KeyUp);  // on the first file: nothing
    EXPECT_EQ(device.menuCursor, 0);
    dispatchKey(KeyDown);
    dispatchKey(KeyDown);
    EXPECT_EQ(device.menuCursor, 2);
    EXPECT_EQ(indexAt(5, 100), 9);
    const uint32_t before = pixel(120, 160);
    dispatchKey(KeyDown);  // on the last file: nothing, not even a redraw
    EXPECT_EQ(device.menuCursor, 2);
    EXPECT_EQ(pixel(120, 160), before);
    dispatchKey(KeyUp);
    EXPECT_EQ(indexAt(5, 100), 10);

    dispatchKey(KeyExit);
    EXPECT_EQ(device.ModeScreen, 1);
    EXPECT_EQ(device.menuCursor, 1);
    dispatchKey(KeyF3);  // "Back" to the folder list with the folder selected
    EXPECT_EQ(device.ModeScreen, 0);
    EXPECT_EQ(device.menuCursor, 2);
    EXPECT_EQ(device.traceFolder, 0);
    EXPECT_EQ(device.fkeyMenuEnabled, 1);
}

TEST_F(TraceBrowserTest, NamesLongerThanTheListingOpenTheirOwnFiles) {
    writeTrace("1000000. 03.02.2026 08-05-09.bmp", 3);  // 32 bytes
    // Two names alike in their first 31 bytes.
    writeTrace("2000000. 03.02.2026 08-05-09 ab-1.bmp", 5);
    writeTrace("2000000. 03.02.2026 08-05-09 ab-2.bmp", 6);
    openScannerFolder();
    ASSERT_EQ(device.files.dirCount, 6);
    EXPECT_STREQ(device.files.dirList[0], "2000000. 03.02.2026 08-05-09 ab");  // shown cut
    EXPECT_STREQ(device.files.dirList[1], "2000000. 03.02.2026 08-05-09 ab");
    EXPECT_STREQ(device.files.dirList[2], "1000000. 03.02.2026 08-05-09.bm");

    dispatchKey(KeyOk);
    std::vector<int> colours = {indexAt(5, 100)};
    for (int i = 1; i < 6; ++i) {
        dispatchKey(KeyDown);
        colours.push_back(indexAt(5, 100));
    }
    ASSERT_TRUE(colours[0] == 5 || colours[0] == 6) << colours[0];
    EXPECT_EQ(colours, (std::vector<int>{colours[0], 11 - colours[0], 3, 100 % 16, 10, 9}));
}

TEST_F(TraceBrowserTest, PagingKeysInTheFileList) {
    openScannerFolder();
    dispatchKey(KeyF4);  // "Page Down" with fewer files than a page: the last file
    EXPECT_EQ(device.menuCursor, 2);
    dispatchKey(KeyF1);
    EXPECT_EQ(device.menuCursor, 0);
    dispatchKey(KeyUp);  // wraps to the last file
    EXPECT_EQ(device.menuCursor, 2);
}

TEST_F(TraceBrowserTest, MissingFolderGivesAnEmptyListWhereOkDoesNothing) {
    device.menuCursor = 1;  // "trace/Leakage detector/" does not exist
    dispatchKey(KeyOk);
    EXPECT_EQ(device.files.dirCount, 0);
    dispatchKey(KeyOk);
    EXPECT_EQ(device.ModeScreen, 1);
    dispatchKey(KeyDown);
    EXPECT_EQ(device.menuCursor, 0);
}

}  // namespace
