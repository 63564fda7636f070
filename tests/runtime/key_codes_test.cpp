/*
 * Checks that keyName and keyFromName undo each other for every key, answering null or -1 for
 * anything else.
 */
#include "runtime/key_codes.h"

#include <gtest/gtest.h>

TEST(KeyNames, RoundTripEveryKey) {
    for (int k = 0; k < kKeyCount; ++k) {
        ASSERT_NE(keyName(static_cast<KeyCode>(k)), nullptr);
        EXPECT_EQ(keyFromName(keyName(static_cast<KeyCode>(k))), k);
    }
    EXPECT_STREQ(keyName(KeyOk), "KeyOk");
    EXPECT_STREQ(keyName(KeyF4), "KeyF4");
    EXPECT_EQ(keyFromName("KeyEnter"), -1);
    EXPECT_EQ(keyName(EventRedraw), nullptr);
}
