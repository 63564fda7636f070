/*
 * Runs the power-on load against the device fixture and checks the global device state it leaves:
 * the math tables, the defaults when no files are stored, and a later reload, which takes settings
 * from disk as they are.
 */
#include "instrument/startup_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "device_fixture.h"
#include "runtime/device_state.h"
#include "storage/settings_file.h"

namespace {

using StartupLoadTest = DeviceTest;

TEST_F(StartupLoadTest, MathTables) {
    buildMathTables();
    const MathTables& t = device.tables;
    EXPECT_FLOAT_EQ(t.sineTable[0], 0.0f);
    // The index is in tenths of a degree: entry 300 is sin 30° = 0.5 and entry 900 is sin 90° = 1.
    EXPECT_FLOAT_EQ(t.sineTable[300], 0.5f);
    EXPECT_FLOAT_EQ(t.sineTable[900], 1.0f);
    EXPECT_NEAR(t.sqrtTable[69999], 264.57324, 1e-4);
    EXPECT_EQ(t.sqrtTable[4], 2.0f);
    struct Case {
        int x, y, tenths;
    };
    // Each x has a row of 201 y values, and the angle of y/x is cut to whole tenths of a degree: x
    // 200, y 1 is 0.286°, stored as 2 at index 40201. With x 0 the entry must be 900, without a
    // division by zero.
    for (const Case c : {Case{0, 5, 900}, Case{5, 5, 450}, Case{200, 1, 2}, Case{1, 0, 0}}) {
        EXPECT_EQ(t.atanTable[c.x * 201 + c.y], c.tenths) << c.x << "," << c.y;
    }
}

TEST_F(StartupLoadTest, EmptyFolderGivesDefaults) {
    // Values unlike the expected ones, so the checks pass only if the load resets them.
    device.menuCursor = 3;
    device.ScreenGroup = 2;
    device.display.indexPlaneFrozen = 1;  // a save question open at the power-off
    device.detector.exitQuestionOpen = 1;
    startupLoad();
    EXPECT_EQ(device.display.indexPlaneFrozen, 0);
    EXPECT_EQ(device.detector.exitQuestionOpen, 0);
    EXPECT_EQ(device.ScreenGroup, 0);
    EXPECT_EQ(device.menuCursor, 1);
    EXPECT_EQ(device.fkeyMenuEnabled, 1);
    EXPECT_EQ(device.gpsFix, 1);
    EXPECT_EQ(device.demoMode, 1);
    EXPECT_EQ(device.files.serverCount, 0);
    EXPECT_EQ(device.files.profileCount, 0);
    EXPECT_EQ(device.files.channelCount, 0);
    EXPECT_EQ(device.settings.ismCarrierKHz, 915000);
    EXPECT_STREQ(device.files.profilePath, "serv/list_profile_v3_1_1");
    EXPECT_EQ(device.display.softKeyRect.y1, 19);
    EXPECT_EQ(device.display.backgroundIndexImage[12345], 1);
}

TEST_F(StartupLoadTest, ReloadRereadsSettingsWithoutRepairOrRedraw) {
    startupLoad();
    device.settings.ismCarrierKHz = 0;
    std::filesystem::create_directories("serv");
    ASSERT_EQ(writeSettings(), 1);
    // Memory now differs from the file, so reading 0 after the reload proves the value came from
    // disk.
    device.settings.ismCarrierKHz = 915000;
    device.brightnessFactor = 1.0;
    shell.presentCount = 0;
    std::memset(device.display.framebuffer, 0, sizeof device.display.framebuffer);
    EXPECT_EQ(reloadDeviceFiles(), 31);
    EXPECT_EQ(device.settings.ismCarrierKHz, 0);  // no repair until the next power-on
    EXPECT_EQ(pixel(120, 100), 0u);               // the PC link asks for the redraw itself
}

}  // namespace
