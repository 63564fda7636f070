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

TEST(KeyTable, WhereKeysOverlapTheLastMatchingRowWins) {
    // Two keys 10 pixels apart: between them both match, and row order decides, not distance.
    const FaceKey okThenUp[] = {{KeyOk, {100, 100}, {10, 10}}, {KeyUp, {110, 100}, {10, 10}}};
    const FaceKey upThenOk[] = {{KeyUp, {110, 100}, {10, 10}}, {KeyOk, {100, 100}, {10, 10}}};
    struct Case {
        int32_t x;
        int32_t y;
        int okThenUpHit;
        int upThenOkHit;
    };
    const Case cases[] = {
        {100, 100, KeyUp, KeyOk},  // on KeyOk's centre, 10 from KeyUp's
        {110, 100, KeyUp, KeyOk},  // on KeyUp's centre, 10 from KeyOk's
        {105, 118, KeyUp, KeyOk},  // 18.7 from both
        {85, 100, KeyOk, KeyOk},   // 15 from KeyOk, 25 from KeyUp
        {125, 100, KeyUp, KeyUp},  // 25 from KeyOk, 15 from KeyUp
        {105, 120, -1, -1},        // 20.6 from both
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyAtPoint(okThenUp, 2, c.x, c.y), c.okThenUpHit) << c.x << "," << c.y;
        EXPECT_EQ(keyAtPoint(upThenOk, 2, c.x, c.y), c.upThenOkHit) << c.x << "," << c.y;
    }
}

TEST(KeyTable, KeyImagesLieBelowTheScreenAndInsideTheWindow) {
    // Each image, placed by its offset from the key's centre and as large again on the other
    // side, covers the centre, stays clear of the screen opening and inside the client area.
    for (const FaceKey& key : kFaceKeys) {
        const int32_t left = key.centre.x - key.imageOffset.x;
        const int32_t top = key.centre.y - key.imageOffset.y;
        EXPECT_GT(key.imageOffset.x, 0) << keyName(key.code);
        EXPECT_GT(key.imageOffset.y, 0) << keyName(key.code);
        EXPECT_GE(left, 0) << keyName(key.code);
        EXPECT_GE(top, kScreenOrigin.y + 320) << keyName(key.code) << " below the screen";
        EXPECT_LE(key.centre.x + key.imageOffset.x, kClientWidth) << keyName(key.code);
        EXPECT_LE(key.centre.y + key.imageOffset.y, kClientHeight) << keyName(key.code);
    }
}

}  // namespace
