// The drive at the track's own pace: straight lines between the points around a moment of
// their times, the ends held.
#include "world/scenario_drive.h"

#include <gtest/gtest.h>

namespace {

TEST(ScenarioDrive, PositionsFollowThePointsTimes) {
    static Scenario s{};  // too large for the stack
    s = Scenario{};
    // Uneven times: 4 s for the first leg, 1 s for the second, a jump at 9 s, then 1 s.
    const ScenarioDrivePoint points[] = {{10.0, 20.0, 0}, {10.4, 20.0, 4}, {10.4, 20.2, 5},
                                         {11.0, 21.0, 9}, {12.0, 22.0, 9}, {12.0, 23.0, 10}};
    for (const ScenarioDrivePoint& p : points) s.drive[s.driveCount++] = p;
    const struct {
        double t, latitude, longitude;
    } cases[] = {
        {-3, 10.0, 20.0},                    // before the start: the first point
        {0, 10.0, 20.0},   {1, 10.1, 20.0},  // a quarter of the first leg
        {4, 10.4, 20.0},                     // on a point
        {4.5, 10.4, 20.1},                   // half the second leg
        {7, 10.7, 20.6},                     // half of the line to the point at 9 s
        {9, 12.0, 22.0},                     // two points at one moment: the later holds from it
        {9.5, 12.0, 22.5}, {10, 12.0, 23.0}, {60, 12.0, 23.0},  // after the end: the last point
    };
    for (const auto& c : cases) {
        const DrivePosition p = drivePositionAt(s, c.t);
        EXPECT_NEAR(p.latitude, c.latitude, 1e-9) << c.t;
        EXPECT_NEAR(p.longitude, c.longitude, 1e-9) << c.t;
    }
    EXPECT_DOUBLE_EQ(driveDuration(s), 10);
}

}  // namespace
