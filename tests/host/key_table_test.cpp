#include "host/key_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct Offset {
    int32_t dx;
    int32_t dy;
};

// Off-centre points at 19 pixels (inside) and at 20 pixels (the bound, outside), straight
// and on the 12-16-20 diagonal.
constexpr Offset kInside[] = {{19, 0}, {-19, 0}, {0, 19}, {0, -19}, {12, 15}, {-15, -12}};
constexpr Offset kOutside[] = {{20, 0}, {-20, 0}, {0, 20}, {0, -20}, {12, 16}, {-16, -12}};

TEST(KeyTable, RowsAreInKeyCodeOrder) {
    for (int i = 0; i < kKeyCount; ++i) EXPECT_EQ(kFaceKeys[i].code, i);
}

TEST(KeyTable, ClickAtEveryKeyCentreHitsThatKey) {
    for (const FaceKey& key : kFaceKeys) {
        EXPECT_EQ(keyAtPoint(key.centre.x, key.centre.y), key.code) << keyName(key.code);
    }
}

TEST(KeyTable, ClickNineteenPixelsFromCentreHits) {
    for (const FaceKey& key : kFaceKeys) {
        for (const Offset& o : kInside) {
            EXPECT_EQ(keyAtPoint(key.centre.x + o.dx, key.centre.y + o.dy), key.code)
                << keyName(key.code) << " offset " << o.dx << "," << o.dy;
        }
    }
}

TEST(KeyTable, ClickTwentyPixelsFromCentreMisses) {
    // Key centres are at least 48 pixels apart, so 20 pixels off one key is on none.
    for (const FaceKey& key : kFaceKeys) {
        for (const Offset& o : kOutside) {
            EXPECT_EQ(keyAtPoint(key.centre.x + o.dx, key.centre.y + o.dy), -1)
                << keyName(key.code) << " offset " << o.dx << "," << o.dy;
        }
    }
}

TEST(KeyTable, ClickBetweenF1AndF2HitsNothing) {
    EXPECT_EQ(keyAtPoint(191, 463), KeyF1);
    EXPECT_EQ(keyAtPoint(210, 463), KeyF1);
    for (int32_t x = 211; x <= 247; ++x) EXPECT_EQ(keyAtPoint(x, 463), -1) << "x " << x;
    EXPECT_EQ(keyAtPoint(248, 463), KeyF2);
    EXPECT_EQ(keyAtPoint(267, 463), KeyF2);
}

TEST(KeyTable, ClickFarOutsideTheWindowHitsNothing) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(keyAtPoint(0, 0), -1);
    EXPECT_EQ(keyAtPoint(kMax, kMax), -1);
    EXPECT_EQ(keyAtPoint(kMin, kMin), -1);
    EXPECT_EQ(keyAtPoint(kMin, 463), -1);
}

}  // namespace
