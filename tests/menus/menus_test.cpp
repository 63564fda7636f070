/*
 * Drives the instrument's menus with key codes and checks the outcome in the device state, the
 * handler results and the drawn pixels. The fixture prepares palette, drawing state and a few
 * device fields, then a redraw puts the mode menu into the framebuffer that the tests read. Most
 * keys go through dispatchKey, while the brightness steps call the page's own key handler
 * directly. The global device carries state from one key to the next, so the order of the calls
 * within a test matters.
 */
#include <gtest/gtest.h>

#include "device_fixture.h"
#include "display/framebuffer.h"
#include "instrument/dispatch.h"
#include "menus/brightness_page.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"

namespace {

constexpr uint32_t kInk = 0x8B2B2B;
constexpr uint32_t kWhite = 0xFBFBFB;

// The instrument on its mode menu, as power-on leaves it.
class MenusTest : public DeviceTest {
protected:
    // The last call draws the mode menu, so palette, drawing state and device fields have to be
    // set before it. Step 7 and factor 1.0 belong together: 7 * 0.1 + 0.3.
    void SetUp() override {
        DeviceTest::SetUp();
        initPalette();
        initDrawingState();
        device.deviceOn = 1;
        device.settings.brightnessStep = 7;
        device.brightnessFactor = 1.0;
        device.fkeyMenuEnabled = 1;
        device.menuCursor = 1;
        device.gpsFix = 1;
        dispatchKey(EventRedraw);
    }

    // Upper edge of the selected row of a menu list with top 290 and rows of 20.
    int selectedRow() const {
        // Rows run down the screen as y falls: row 0 is probed at y 289, row 5 at y 189. The probe
        // at x 1 looks for the selection's fill colour at full brightness, so a dimmed screen
        // gives -1.
        for (int row = 0; row < 6; ++row) {
            if (pixel(1, 289 - 20 * row) == kInk) return row;
        }
        return -1;
    }
};

TEST_F(MenusTest, GroupSwitchSelectsTheFirstItemOfEachMenu) {
    dispatchKey(KeyDown);
    dispatchKey(KeyDown);
    EXPECT_EQ(selectedRow(), 2);
    dispatchKey(KeyF2);
    EXPECT_EQ(device.ScreenGroup, 1);
    EXPECT_EQ(selectedRow(), 0);
    // The Trace field of the bar (x 78..132) is white, the Operation field grey.
    EXPECT_EQ(pixel(100, 17), kWhite);
    EXPECT_EQ(pixel(40, 17), 0xE3E3E3u);
    dispatchKey(KeyF1);
    EXPECT_EQ(device.ScreenGroup, 0);
    EXPECT_EQ(selectedRow(), 0);
    dispatchKey(KeyF3);
    EXPECT_EQ(device.ScreenGroup, 2);
    EXPECT_EQ(selectedRow(), 0);
    dispatchKey(Key6);
    EXPECT_EQ(selectedRow(), 5);
}

// Up from item 1 wraps to 3 and Down from item 3 wraps to 1. A digit moves the cursor without
// entering the mode, and 5 or 0, which name no item here, leave it at 2. The cursor counts from 1,
// the rows from 0.
TEST_F(MenusTest, CursorKeysOnTheModeMenu) {
    struct Case {
        uint8_t from;
        KeyCode key;
        uint8_t to;
    };
    const Case cases[] = {
        {1, KeyUp, 3}, {3, KeyDown, 1}, {1, Key3, 3}, {2, Key5, 2}, {2, Key0, 2}, {3, Key2, 2},
    };
    for (const auto& c : cases) {
        device.menuCursor = c.from;
        EXPECT_EQ(dispatchKey(c.key), 0);
        EXPECT_EQ(device.menuCursor, c.to) << int(c.from) << " key " << int(c.key);
        EXPECT_EQ(device.OperationMode, 0);
        EXPECT_EQ(selectedRow(), c.to - 1);
    }
}

TEST_F(MenusTest, EnteringEachMode) {
    struct Case {
        uint8_t item;
        HandlerResult result;
        uint8_t screen;
    };
    const Case cases[] = {{1, 0, 0}, {2, 2, 0}, {3, 3, 0}};
    for (const auto& c : cases) {
        // Entering a mode changes these fields, so each round sets them back. Starting from 1 also
        // makes the later checks for 0 prove that this entry cleared them.
        device.OperationMode = 0;
        device.fkeyMenuEnabled = 1;
        device.gpsFix = 1;
        device.menuCursor = c.item;
        EXPECT_EQ(dispatchKey(KeyOk), c.result) << "item " << int(c.item);
        EXPECT_EQ(device.OperationMode, c.item);
        EXPECT_EQ(device.ModeScreen, c.screen);
        EXPECT_EQ(device.fkeyMenuEnabled, 0);
        EXPECT_EQ(device.gpsFix, 0);
        EXPECT_EQ(device.menuCursor, c.item);  // entry never moves the menu cursor
    }
}

TEST_F(MenusTest, MapWindowPresetsOfDetectorAndWorkOrder) {
    device.menuCursor = 1;
    dispatchKey(KeyOk);
    EXPECT_EQ(device.map.centreX, 119);
    EXPECT_EQ(device.map.centreY, 168);
    EXPECT_EQ(device.map.radius, 174);
    EXPECT_EQ(device.display.drawWindow.y0, 48);
    EXPECT_EQ(device.display.drawWindow.y1, 288);
    // Without leaving the first mode, the next OK would go to its screen and not to the menu.
    leaveMode();
    device.menuCursor = 3;
    dispatchKey(KeyOk);
    EXPECT_EQ(device.map.centreX, 119);
    EXPECT_EQ(device.map.centreY, 170);
    EXPECT_EQ(device.map.radius, 183);
    // The square is the centre plus and minus the radius, here x0 = -64 and y1 = 353; the negative
    // edge is expected, not clipped.
    EXPECT_EQ(device.map.square.x0, 119 - 183);
    EXPECT_EQ(device.map.square.y1, 170 + 183);
}

TEST_F(MenusTest, LeavingAModeSelectsItOnTheMenu) {
    device.menuCursor = 2;
    dispatchKey(KeyOk);
    EXPECT_EQ(leaveMode(), 4);
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.ModeScreen, 0);
    EXPECT_EQ(device.fkeyMenuEnabled, 1);
    EXPECT_EQ(device.menuCursor, 2);
    EXPECT_EQ(selectedRow(), 1);
}

// Walks the detector's opening screens twice: screen 0 is the question, 1 the GPS wait, 2
// connecting. After "No" or Exit the cursor is still on item 1, so a plain OK enters the detector
// again.
TEST_F(MenusTest, DetectorQuestionAndGpsWait) {
    device.menuCursor = 1;
    dispatchKey(KeyOk);
    EXPECT_EQ(dispatchKey(KeyOk), 0);  // the question takes only Yes and No
    EXPECT_EQ(device.ModeScreen, 0);
    EXPECT_EQ(dispatchKey(KeyF4), 0);  // "No": the menu, result 0
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.menuCursor, 1);

    dispatchKey(KeyOk);
    EXPECT_EQ(dispatchKey(KeyF1), 1);  // "Yes": the GPS wait starts timers 2 and 5
    EXPECT_EQ(device.ModeScreen, 1);
    EXPECT_EQ(dispatchKey(KeyOk), 0);
    EXPECT_EQ(dispatchKey(KeyExit), 4);  // without a fix, Exit leaves the mode
    EXPECT_EQ(device.OperationMode, 0);

    dispatchKey(KeyOk);
    dispatchKey(KeyF1);
    // The fix is set only now because entering the mode clears it.
    device.gpsFix = 1;
    EXPECT_EQ(dispatchKey(KeyExit), 5);  // with a fix, any code moves on to connecting
    EXPECT_EQ(device.ModeScreen, 2);
}

TEST_F(MenusTest, AutostartSkipsTheServerQuestion) {
    device.settings.autostart = 1;
    device.menuCursor = 1;
    EXPECT_EQ(dispatchKey(KeyOk), 1);
    EXPECT_EQ(device.ModeScreen, 1);
}

TEST_F(MenusTest, BrightnessStepsAndLimits) {
    dispatchKey(KeyF4);
    ASSERT_EQ(device.ScreenGroup, 3);
    // At step 7 the wedge is full: x 40..199, the column at 199 reaches y 175.
    EXPECT_EQ(pixel(199, 175), kInk);
    // The handler returns 27 when the step changed and 0 when the key had no effect, as with Right
    // at the upper limit of 7.
    EXPECT_EQ(brightnessKeys(KeyRight), 0);
    EXPECT_EQ(brightnessKeys(KeyLeft), 27);
    EXPECT_EQ(device.settings.brightnessStep, 6);
    EXPECT_DOUBLE_EQ(device.brightnessFactor, 6 * 0.1 + 0.3);
    // Redrawn at once in the new brightness: the background is 255 x 0.9 truncated.
    EXPECT_EQ(pixel(120, 100), 0xE5E5E5u);
    EXPECT_EQ(pixel(185, 161), 0xE5E5E5u);  // x 180.. is no longer filled

    // Only the step is written here; the handler works the factor out from the step, so 6 and
    // Right give 7 * 0.1 + 0.3.
    device.settings.brightnessStep = 0;
    EXPECT_EQ(brightnessKeys(KeyLeft), 0);
    EXPECT_EQ(brightnessKeys(KeyRight), 27);
    device.settings.brightnessStep = 6;
    EXPECT_EQ(brightnessKeys(KeyRight), 27);
    EXPECT_DOUBLE_EQ(device.brightnessFactor, 7 * 0.1 + 0.3);
    EXPECT_EQ(brightnessKeys(KeyOk), 0);
    EXPECT_EQ(device.settings.brightnessStep, 7);
}

TEST_F(MenusTest, BrightnessWedgeAtStepZero) {
    device.settings.brightnessStep = 0;
    device.brightnessFactor = 0.3;
    dispatchKey(KeyF4);
    // The ink 0x8B2B2B at factor 0.3, each channel truncated: 139 gives 41 and 43 gives 12. The
    // wedge grows by 20 columns a step from x 40, so step 0 ends at x 59, step 6 at 179 and step 7
    // at 199.
    const uint32_t ink = (41u << 16) | (12u << 8) | 12u;
    EXPECT_EQ(pixel(59, 161), ink);
    EXPECT_NE(pixel(60, 161), ink);
}

}  // namespace
