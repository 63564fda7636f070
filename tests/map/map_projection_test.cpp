// The projection and the tile names every GPS fix, leak record and tile share.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "map/map.h"

namespace {

TEST(MapProjection, ReferencePointOfTheDemonstrationArea) {
    const MapPoint p = mercatorProject(29.940414, -90.063021);
    EXPECT_EQ(p.x, -10025769);
    EXPECT_EQ(p.y, 3474570);
}

TEST(MapProjection, EquatorAndMeridianAreZeroAndSignsFollowTheHemisphere) {
    EXPECT_EQ(mercatorProject(0, 0).x, 0);
    EXPECT_EQ(mercatorProject(0, 0).y, 0);
    // One degree of longitude on the equator is R * pi / 180, truncated.
    EXPECT_EQ(mercatorProject(0, 1).x, 111319);
    EXPECT_EQ(mercatorProject(0, -1).x, -111319);
    // Truncation towards zero is symmetric about the equator.
    EXPECT_EQ(mercatorProject(-29.940414, 10).y, -3474570);
}

TEST(MapProjection, ValuesBeyondTheMetresRangeGiveItsEndsInsteadOfUndefinedOnes) {
    EXPECT_EQ(mercatorProject(0, 1e12).x, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(mercatorProject(0, -1e12).x, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(mercatorProject(std::numeric_limits<double>::quiet_NaN(), 0).y, 0);
    EXPECT_GT(mercatorProject(90, 0).y, 200000000);
    EXPECT_LT(mercatorProject(-90, 0).y, -200000000);
}

struct TileNameCase {
    int32_t x;
    int32_t y;
    const char* name;
};

TEST(MapTileName, FloorDivisionAndTheLetterMForNegativeNumbers) {
    const TileNameCase cases[] = {
        {123456, 3456789, "map/00100_03400/00120_03450.map"},
        {-10025769, 3474570, "map/m10100_03400/m10030_03470.map"},
        // Just west of a tile edge belongs to the tile further west.
        {-10030001, 3470000, "map/m10100_03400/m10040_03470.map"},
        {-10030000, 3469999, "map/m10100_03400/m10030_03460.map"},
        {-1, -1, "map/m00100_m00100/m00010_m00010.map"},
        {0, 0, "map/00000_00000/00000_00000.map"},
        {9999, 99999, "map/00000_00000/00000_00090.map"},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
         "map/m2147500_2147400/m2147490_2147480.map"},
    };
    for (const TileNameCase& c : cases) {
        char name[kTileNameSize];
        tileFileName(c.x, c.y, name);
        EXPECT_STREQ(name, c.name) << c.x << ", " << c.y;
    }
}

}  // namespace
