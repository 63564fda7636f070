#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "device_fixture.h"
#include "instrument/events.h"
#include "runtime/device_state.h"
#include "storage/settings_file.h"

namespace {

constexpr uint32_t kInk = 0x8B2B2B;  // palette 8 at full brightness
constexpr uint32_t kRed = 0xFB0000;

class PowerTest : public DeviceTest {
protected:
    // A settings file with full brightness and the given autostart.
    void writeSettingsFile(uint8_t autostart) {
        device.settings.brightnessStep = 7;
        device.settings.autostart = autostart;
        std::filesystem::create_directories("serv");
        ASSERT_EQ(writeSettings(), 1);
        restartDevice();
    }

    // A 240 x 320 24-bit start-up image of one colour, blue-green-red bytes.
    void writeLogo(uint8_t blue, uint8_t green, uint8_t red) {
        std::vector<uint8_t> bmp(54 + 240 * 320 * 3, 0);
        bmp[0] = 'B';
        bmp[1] = 'M';
        bmp[10] = 54;
        for (size_t i = 54; i < bmp.size(); i += 3) {
            bmp[i] = blue;
            bmp[i + 1] = green;
            bmp[i + 2] = red;
        }
        writeFile("serv/logo.bmp", bmp);
    }

    static bool allBlack(const std::vector<uint32_t>& frame) {
        return std::all_of(frame.begin(), frame.end(), [](uint32_t p) { return p == 0; });
    }
};

TEST_F(PowerTest, FirstPowerOnShowsTheStartupImageThenTheModeMenu) {
    writeSettingsFile(0);
    writeLogo(50, 100, 200);  // 5-bit 6, 12, 25
    hostKey(KeyPower);
    EXPECT_EQ(device.deviceOn, 1);
    EXPECT_TRUE(shell.running(1));
    EXPECT_TRUE(shell.running(4));
    EXPECT_EQ(shownPixel(0, 0), (203u << 16) | (99u << 8) | 51u);
    // "L" of the version text: top glyph row at y 199 + 11, columns 111 and 112.
    EXPECT_EQ(shownPixel(111, 210), kInk);
    EXPECT_EQ(shownPixel(112, 210), kInk);

    onTimer(4);
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.menuCursor, 1);
    EXPECT_EQ(shownPixel(1, 280), kInk);       // first row selected
    EXPECT_EQ(shownPixel(1, 260), 0xFBFBFBu);  // second row white
    EXPECT_EQ(shownPixel(2, 15), 0xFBFBFBu);   // the Operation field of the bar is white
}

TEST_F(PowerTest, AutostartGoesStraightToTheGpsWait) {
    writeSettingsFile(1);
    hostKey(KeyPower);
    EXPECT_EQ(device.OperationMode, 1);
    EXPECT_EQ(device.ModeScreen, 1);
    EXPECT_EQ(device.fkeyMenuEnabled, 0);
    EXPECT_TRUE(shell.running(2));
    EXPECT_TRUE(shell.running(5));
    EXPECT_FALSE(shell.running(4));
    // "GPS-NO" in red at (190, 288): the top row of "G" covers columns 192..195.
    EXPECT_EQ(shownPixel(192, 299), kRed);
    EXPECT_EQ(shownPixel(195, 299), kRed);
}

TEST_F(PowerTest, PowerKeySavesFirstAndNoRestoresTheScreen) {
    writeSettingsFile(0);
    hostKey(KeyPower);
    onTimer(4);
    hostKey(KeyF4);  // the brightness page
    hostKey(KeyLeft);
    EXPECT_EQ(device.settings.brightnessStep, 6);

    hostKey(KeyPower);
    EXPECT_EQ(device.shutdownPromptActive, 1);
    EXPECT_EQ(readFile("serv/settings").at(76), 6);  // saved before the question
    hostKey(KeyPower);                               // the question stays
    hostKey(KeyF2);                                  // redraws the question, no switch
    EXPECT_EQ(device.ScreenGroup, 3);
    EXPECT_EQ(device.shutdownPromptActive, 1);

    hostKey(KeyF4);  // "No"
    EXPECT_EQ(device.shutdownPromptActive, 0);
    EXPECT_EQ(device.fkeyMenuEnabled, 1);
    EXPECT_EQ(device.ScreenGroup, 3);
    EXPECT_EQ(device.deviceOn, 1);
    hostKey(KeyF1);  // the group switch works again
    EXPECT_EQ(device.ScreenGroup, 0);
}

TEST_F(PowerTest, NoShowsAgainWhatTheQuestionCoveredOnScreensThatKeepTheirPicture) {
    // The scanner's start screen and an open save question draw nothing on a redraw: "No"
    // must not leave the shut-down question standing over them, answering to other keys.
    writeSettingsFile(0);
    hostKey(KeyPower);
    onTimer(4);
    hostKey(KeyDown);
    hostKey(KeyOk);  // the scanner's start screen
    ASSERT_EQ(device.OperationMode, 2);
    const std::vector<uint32_t> start = shell.lastFrame;
    hostKey(KeyPower);
    ASSERT_NE(shell.lastFrame, start);
    hostKey(KeyF4);
    EXPECT_EQ(shell.lastFrame, start);

    onTimer(5);  // the graph view
    ASSERT_EQ(device.ModeScreen, 3);
    hostKey(KeyF4);  // "Do you want" / "to save file?"
    const std::vector<uint32_t> question = shell.lastFrame;
    const std::vector<uint8_t> picture(device.display.indexPlane,
                                       device.display.indexPlane + kScreenPixels);
    hostKey(KeyPower);
    hostKey(KeyF4);
    EXPECT_EQ(shell.lastFrame, question);
    EXPECT_EQ(device.display.indexPlaneFrozen, 1);
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), device.display.indexPlane));
}

TEST_F(PowerTest, YesSavesAgainShowsTheNoticeAndBlanksTheScreen) {
    writeSettingsFile(0);
    hostKey(KeyPower);
    onTimer(4);
    hostKey(KeyPower);
    std::filesystem::remove("serv/settings");
    shell.keepFrames = true;
    hostKey(KeyF1);  // "Yes"
    EXPECT_EQ(device.deviceOn, 0);
    EXPECT_EQ(readFile("serv/settings").size(), 200u);
    ASSERT_GE(shell.frames.size(), 2u);
    // The notice "Save current settings" was presented: its yellow box below y 190.
    EXPECT_EQ(shell.frames.front()[(319 - 180) * 240 + 30], 0xFBFB00u);
    EXPECT_TRUE(allBlack(shell.frames.back()));

    // Off: only KeyPower does anything; a new power-on starts over at the start-up screen.
    hostKey(KeyOk);
    EXPECT_EQ(device.deviceOn, 0);
    hostKey(KeyPower);
    EXPECT_EQ(device.deviceOn, 1);
    EXPECT_EQ(device.ScreenGroup, 0);
    EXPECT_EQ(device.menuCursor, 1);
}

// Timers that fall due after a power-off end themselves and touch neither screen nor state;
// only the link poll (timer 1) goes on.
TEST_F(PowerTest, TimersAfterPowerOffLeaveTheScreenBlackAndTheStateAsItWas) {
    writeSettingsFile(0);
    const auto switchOff = [this] {
        hostKey(KeyPower);
        hostKey(KeyF1);  // "Yes"
        ASSERT_EQ(device.deviceOn, 0);
    };
    const auto expectUntouched = [this](std::initializer_list<int32_t> timers) {
        std::vector<uint8_t> before(sizeof device);
        std::memcpy(before.data(), &device, sizeof device);
        const int presents = shell.presentCount;
        shell.timerCalls.clear();
        for (int32_t n : timers) {
            onTimer(n);
            EXPECT_FALSE(shell.running(n)) << "timer " << n;
        }
        onTimer(1);
        EXPECT_TRUE(shell.running(1));
        EXPECT_EQ(std::memcmp(before.data(), &device, sizeof device), 0);
        EXPECT_EQ(shell.presentCount, presents);
        EXPECT_TRUE(allBlack(shell.lastFrame));
        for (const RecordingPlatform::TimerCall& call : shell.timerCalls) EXPECT_FALSE(call.start);
    };

    // Off within the first second: the start-up screen's timer is still pending.
    hostKey(KeyPower);
    ASSERT_TRUE(shell.running(4));
    switchOff();
    expectUntouched({4});

    // Off on a measurement screen with its tick and the connection steps under way.
    hostKey(KeyPower);
    onTimer(4);
    device.OperationMode = 1;
    device.ModeScreen = 3;
    device.gpsFix = 0;
    for (int32_t n : {2, 5, 6, 7}) shell.startTimer(n, 1000);
    switchOff();
    expectUntouched({2, 5, 6, 7});
}

TEST_F(PowerTest, PowerOnFromAnEmptyFolderReachesTheModeMenu) {
    hostKey(KeyPower);
    EXPECT_EQ(shownPixel(0, 0), 0u);  // no start-up image: black
    onTimer(4);
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_DOUBLE_EQ(device.brightnessFactor, 0.3);
    // At step 0 the selected row's ink is (139, 43, 43) x 0.3 truncated.
    EXPECT_EQ(shownPixel(1, 280), (41u << 16) | (12u << 8) | 12u);
}

}  // namespace
