#include "runtime/key_ring.h"

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "instrument/events.h"
#include "runtime/device_state.h"

namespace {

// An Operation-group state no handler serves: every key is processed and returns 0.
class KeyRingTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device.ScreenGroup = 0;
        device.OperationMode = 2;
        device.ModeScreen = 1;
        device.fkeyMenuEnabled = 0;
    }

    int pending() const {
        const KeyRing& r = device.keyRing;
        if (r.readPos == -1) return r.writePos + 1;
        return (r.writePos - r.readPos + kKeyRingSize) % kKeyRingSize;
    }
};

TEST_F(KeyRingTest, EmptyRingDrainsToZeroAndProcessedKeysToSixtyFour) {
    EXPECT_EQ(drainKeys(), 0);
    pushKey(Key1);
    pushKey(Key2);
    EXPECT_EQ(drainKeys(), 64);
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(drainKeys(), 0);
}

TEST_F(KeyRingTest, NonZeroResultStopsTheDrainAndKeepsLaterKeys) {
    // KeyOk on the mode menu with "2.Spectrum scanner" selected enters the scanner: result 2.
    device.OperationMode = 0;
    device.menuCursor = 2;
    pushKey(KeyOk);
    pushKey(KeyOk);
    EXPECT_EQ(drainKeys(), 2);
    EXPECT_EQ(device.OperationMode, 2);
    EXPECT_EQ(pending(), 1);
    // The scanner's start screen leaves the second KeyOk unanswered.
    EXPECT_EQ(drainKeys(), 64);
    EXPECT_EQ(pending(), 0);
}

TEST_F(KeyRingTest, FullRingDropsTheNewKeyInsteadOfOverwriting) {
    for (int i = 0; i < 10; ++i) pushKey(static_cast<KeyCode>(i));
    EXPECT_EQ(pending(), 10);
    pushKey(KeyOk);  // dropped: slot 0 still holds Key0
    EXPECT_EQ(pending(), 10);
    EXPECT_EQ(device.keyRing.codes[0], Key0);

    // Once the read position has moved, nine keys fill the ring (ten would look empty).
    EXPECT_EQ(drainKeys(), 64);
    for (int i = 0; i < 12; ++i) pushKey(static_cast<KeyCode>(i % 10));
    EXPECT_EQ(pending(), 9);
    EXPECT_EQ(drainKeys(), 64);
    EXPECT_EQ(pending(), 0);
}

TEST_F(KeyRingTest, ClearingEmptiesTheRing) {
    pushKey(Key3);
    clearKeyRing();
    EXPECT_EQ(device.keyRing.writePos, -1);
    EXPECT_EQ(device.keyRing.readPos, -1);
    EXPECT_EQ(drainKeys(), 0);
}

}  // namespace
