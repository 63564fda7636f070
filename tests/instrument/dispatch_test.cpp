/*
 * Checks where dispatchKey() and dispatchInternal() send keys and internal events, depending on
 * the group, mode and screen set in device. Each test puts device into a state, sends input, and
 * then compares the returned result and the fields that should have changed or stayed. The flag
 * fkeyMenuEnabled decides whether function keys switch groups or go to the current mode.
 */
#include "instrument/dispatch.h"

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "runtime/device_state.h"

namespace {

class DispatchTest : public DeviceTest {
protected:
    // The base setup runs first, so the values here are laid over the state it leaves.
    void SetUp() override {
        DeviceTest::SetUp();
        device.brightnessFactor = 1.0;
        device.menuCursor = 1;
        device.fkeyMenuEnabled = 1;
    }
};

struct GroupSwitchCase {
    KeyCode key;
    uint8_t group;
};

TEST_F(DispatchTest, FunctionKeysSwitchGroupsOnTopLevelScreens) {
    const GroupSwitchCase cases[] = {{KeyF1, 0}, {KeyF2, 1}, {KeyF3, 2}, {KeyF4, 3}};
    for (const auto& c : cases) {
        // Moved away from 1 before each key, so that the 1 checked below must come from the switch
        // and not from the previous round.
        device.menuCursor = 3;
        EXPECT_EQ(dispatchKey(c.key), 0);
        EXPECT_EQ(device.ScreenGroup, c.group) << "key " << int(c.key);
        EXPECT_EQ(device.menuCursor, 1) << "key " << int(c.key);
        EXPECT_EQ(device.fkeyMenuEnabled, 1);
    }
}

TEST_F(DispatchTest, FunctionKeysInsideAModeReachTheModeUnchanged) {
    // The detector's server question: KeyF1 is its "Yes".
    device.OperationMode = 1;
    device.ModeScreen = 0;
    device.fkeyMenuEnabled = 0;
    // KeyF1 would also select group 0, so the group alone proves little. The result 1 and the step
    // from ModeScreen 0 to 1 show that the mode got the key.
    EXPECT_EQ(dispatchKey(KeyF1), 1);
    EXPECT_EQ(device.ScreenGroup, 0);
    EXPECT_EQ(device.ModeScreen, 1);
}

TEST_F(DispatchTest, ShutDownQuestionTakesEveryKey) {
    device.ScreenGroup = 0;
    EXPECT_EQ(dispatchKey(KeyPower), 0);
    EXPECT_EQ(device.shutdownPromptActive, 1);
    EXPECT_EQ(device.fkeyMenuEnabled, 0);
    // KeyPower is pressed again on purpose. If it saved the F-key state a second time, it would
    // save 0, and the check for 1 after "No" would fail.
    for (KeyCode k : {KeyF2, KeyF3, KeyOk, KeyDown, KeyPower}) {
        EXPECT_EQ(dispatchKey(k), 0);
        EXPECT_EQ(device.ScreenGroup, 0) << "no group switch for key " << int(k);
        EXPECT_EQ(device.shutdownPromptActive, 1);
    }
    // "No" restores the F-key state from before the first KeyPower and redraws the menu.
    EXPECT_EQ(dispatchKey(KeyF4), 0);
    EXPECT_EQ(device.shutdownPromptActive, 0);
    EXPECT_EQ(device.fkeyMenuEnabled, 1);
    EXPECT_EQ(device.ScreenGroup, 0);
    // The same key that was swallowed in the loop switches the group now.
    EXPECT_EQ(dispatchKey(KeyF2), 0);
    EXPECT_EQ(device.ScreenGroup, 1);
}

struct UnroutedCase {
    uint8_t group;
    uint8_t mode;
    uint8_t screen;
    uint8_t page;
};

TEST_F(DispatchTest, ScreensWithoutHandlerIgnoreKeys) {
    const UnroutedCase cases[] = {
        {0, 2, 1, 0},                // the scanner has no ModeScreen 1
        {0, 3, 1, 0},                // nor has the work order
        {0, 1, 4, 0}, {1, 0, 3, 0},  // the Trace group has screens 0..2
        {4, 0, 0, 0},                // no such group
    };
    for (const auto& c : cases) {
        device.ScreenGroup = c.group;
        device.OperationMode = c.mode;
        device.ModeScreen = c.screen;
        device.settingsPage = c.page;
        device.fkeyMenuEnabled = 0;
        // Neither the usual 1 nor a value at zero, so both a reset and a move of the cursor would
        // show.
        device.menuCursor = 2;
        for (KeyCode k : {KeyOk, KeyUp, Key1, KeyExit}) {
            EXPECT_EQ(dispatchKey(k), 0);
        }
        EXPECT_EQ(device.menuCursor, 2);
        EXPECT_EQ(device.ScreenGroup, c.group);
        EXPECT_EQ(device.ModeScreen, c.screen);
    }
}

TEST_F(DispatchTest, InternalEventsReachOnlyTheOperationGroup) {
    for (uint8_t group : {1, 2, 3}) {
        device.ScreenGroup = group;
        device.ModeScreen = 0;
        device.menuCursor = 2;
        EXPECT_EQ(dispatchInternal(EventRedraw), 0);
        EXPECT_EQ(dispatchInternal(EventTick), 0);
        EXPECT_EQ(device.menuCursor, 2);
    }
    // The GPS wait takes only the tick and the GPS refresh; with a fix it moves on (result 5).
    device.ScreenGroup = 0;
    device.OperationMode = 1;
    device.ModeScreen = 1;
    device.gpsFix = 1;
    // The fix is already set here, so only the kind of event separates this call from the refresh
    // below that moves on.
    EXPECT_EQ(dispatchInternal(EventModeSecond), 0);
    EXPECT_EQ(device.ModeScreen, 1);
    EXPECT_EQ(dispatchInternal(EventGpsRefresh), 5);
    EXPECT_EQ(device.ModeScreen, 2);
}

}  // namespace
