// Turning points, the heading-up rule, following, zoom and pan.
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "runtime/device_state.h"

namespace {

using MapViewTest = MapTest;

struct TurnCase {
    int32_t x, y, angle;
    int32_t tx, ty;
};

TEST_F(MapViewTest, TurnGoesAnticlockwiseThroughTheTables) {
    // About the work-order view centre (119, 170).
    const TurnCase cases[] = {
        {219, 170, 0, 219, 170},
        {219, 170, 900, 119, 270},
        {219, 170, 1800, 19, 170},
        {219, 170, 2700, 119, 70},
        {219, 170, -900, 119, 70},
        {219, 170, 4500, 119, 270},
        {119, 170, 1234, 119, 170},
        {179, 250, 0, 179, 250},
        // Negative results are truncated, not rounded: -70.71 gives -70, 70.71 gives 71.
        {219, 170, 450, 190, 241},
        {219, 170, 1350, 49, 241},
    };
    for (const TurnCase& c : cases) {
        const MapPoint p = turn(119, 170, c.x, c.y, c.angle);
        EXPECT_EQ(p.x, c.tx) << c.x << "," << c.y << " by " << c.angle;
        EXPECT_EQ(p.y, c.ty) << c.x << "," << c.y << " by " << c.angle;
    }
}

TEST_F(MapViewTest, TurnHoldsFarOffsetsAtTheTablesEnds) {
    // Beyond the tables the distance stops at sqrt(69999) and the angle at the grid's edge;
    // nothing is read outside either table.
    const MapPoint far = turn(0, 0, 2000000000, 0, 0);
    EXPECT_EQ(far.x, 265);
    EXPECT_EQ(far.y, 0);
    const MapPoint corner = turn(0, 0, -2000000000, -2000000000, 0);
    EXPECT_EQ(corner.x, -187);
    EXPECT_EQ(corner.y, -187);
}

TEST_F(MapViewTest, TurnMetresTurnsInFloatingPoint) {
    const MapPoint p = turnMetres(kRefX, kRefY, kRefX + 1000, kRefY, 900);
    EXPECT_EQ(p.x, kRefX);
    EXPECT_EQ(p.y, kRefY + 1000);
    const MapPoint q = turnMetres(kRefX, kRefY, kRefX + 1000, kRefY + 1000, -450);
    // 1414.2 m east of a negative x: the sum truncates towards zero, that is eastwards.
    EXPECT_EQ(q.x, -10024354);
    EXPECT_EQ(q.y, kRefY);
    // The angle is 600 * pi / 1800 in that order: 1000 m turned by 60 degrees ends 500 m
    // east, where the product with a rounded pi / 1800 would fall just short of it.
    const MapPoint r = turnMetres(0, 0, 1000, 0, 600);
    EXPECT_EQ(r.x, 500);
    EXPECT_EQ(r.y, 866);
}

// A track of two entries: q at the reference point, p a step (dx, dy) further.
void logTwo(int32_t dx, int32_t dy) {
    device.map.trackLog[0].x = kRefX;
    device.map.trackLog[0].y = kRefY;
    device.map.trackLog[1].x = kRefX + dx;
    device.map.trackLog[1].y = kRefY + dy;
    device.map.trackPos = 2;
}

TEST_F(MapViewTest, HeadingTurnsOnlyBeyondFiveDegreesAndFiveMetres) {
    struct Case {
        int32_t dx, dy;
        int32_t heading;
    };
    const Case cases[] = {
        {87, 1000, 0},     // bearing 5.0 degrees: not turned
        {88, 1000, 51},    // 5.1 degrees: turned
        {3, 4, 0},         // bearing 36.9 degrees but a step of exactly 5 m
        {4, 4, 450},       // 5.7 m
        {-1000, 0, -900},  // due west: 900 minus a half turn
        {0, -1000, 1800},
    };
    for (const Case& c : cases) {
        device.map.heading = 0;
        device.map.autoFollow = 0;
        device.map.mapCentre = {1, 2};
        logTwo(c.dx, c.dy);
        updateHeadingAndFollow();
        EXPECT_EQ(device.map.heading, c.heading) << c.dx << "," << c.dy;
        const bool turned = c.heading != 0;
        EXPECT_EQ(device.map.mapCentre.x, turned ? kRefX + c.dx : 1) << c.dx << "," << c.dy;
    }
}

TEST_F(MapViewTest, FollowCentresOnTheFirstEntryThenWhenTheNewestLeavesTheWindow) {
    device.map.mapCentre = {5, 5};
    updateHeadingAndFollow();  // an empty log changes nothing
    EXPECT_EQ(device.map.mapCentre.x, 5);

    device.map.trackLog[0].x = kRefX;
    device.map.trackLog[0].y = kRefY;
    device.map.trackPos = 1;
    updateHeadingAndFollow();
    EXPECT_EQ(device.map.mapCentre.x, kRefX);
    EXPECT_EQ(device.map.mapCentre.y, kRefY);
    prepareMapView();  // no tile here, but the view follows the centre

    // 100 m north at zoom 1 is 50 pixels up from (119, 170): inside the follow window.
    logTwo(0, 100);
    device.map.heading = 0;
    updateHeadingAndFollow();
    EXPECT_EQ(device.map.mapCentre.y, kRefY);
    // 200 m north lies at y 270, above the window's 260: the view re-centres.
    logTwo(0, 200);
    updateHeadingAndFollow();
    EXPECT_EQ(device.map.mapCentre.y, kRefY + 200);

    // Without auto-follow the view stays.
    prepareMapView();
    logTwo(0, 2000);
    device.map.autoFollow = 0;
    updateHeadingAndFollow();
    EXPECT_EQ(device.map.mapCentre.y, kRefY + 200);
}

TEST_F(MapViewTest, ZoomStaysInItsFourStepsAndPanStepsSixtyPixels) {
    device.map.mapCentre = {kRefX, kRefY};
    device.map.zoom = 0;
    zoomIn();
    EXPECT_EQ(device.map.zoom, 0);
    panMap(KeyRight);
    EXPECT_EQ(device.map.mapCentre.x, kRefX + 60);
    for (int i = 0; i < 5; ++i) zoomOut();
    EXPECT_EQ(device.map.zoom, 3);
    EXPECT_EQ(device.map.origin.x, kRefX + 60 - 8 * 119);
    EXPECT_EQ(device.map.visibleArea.y1, kRefY + 8 * 183);
    panMap(KeyDown);
    EXPECT_EQ(device.map.mapCentre.y, kRefY - 480);
    panMap(KeyOk);  // not an arrow: nothing moves
    EXPECT_EQ(device.map.mapCentre.y, kRefY - 480);

    // Heading east: screen up is east, screen left is north.
    device.map.heading = 900;
    device.map.zoom = 1;
    device.map.mapCentre = {kRefX, kRefY};
    panMap(KeyUp);
    EXPECT_EQ(device.map.mapCentre.x, kRefX + 120);
    EXPECT_EQ(device.map.mapCentre.y, kRefY);
    panMap(KeyLeft);
    EXPECT_EQ(device.map.mapCentre.x, kRefX + 120);
    EXPECT_EQ(device.map.mapCentre.y, kRefY + 120);

    // Heading 60 degrees at zoom 0: 60 pixels right is trunc(30.000...) east and
    // trunc(51.96) south.
    device.map.heading = 600;
    device.map.zoom = 0;
    device.map.mapCentre = {kRefX, kRefY};
    panMap(KeyRight);
    EXPECT_EQ(device.map.mapCentre.x, kRefX + 30);
    EXPECT_EQ(device.map.mapCentre.y, kRefY - 51);
}

TEST_F(MapViewTest, LoggingFillsTheLogAndWrapsAfterSixHundred) {
    device.detector.fix.x = kRefX;
    device.detector.fix.y = kRefY;
    device.detector.fix.latitude = 29940414;
    device.detector.fix.clock.second = 9;
    device.map.trackLog[0].result.bandState[0] = 2;
    logTrackPoint();
    EXPECT_EQ(device.map.trackPos, 1);
    EXPECT_EQ(device.map.trackLog[0].x, kRefX);
    EXPECT_EQ(device.map.trackLog[0].latitude, 29940414);
    EXPECT_EQ(device.map.trackLog[0].clock.second, 9);
    EXPECT_EQ(device.map.trackLog[0].result.bandState[0], 2);  // the detector's part stays
    for (int i = 1; i < kTrackLogEntries; ++i) logTrackPoint();
    EXPECT_EQ(device.map.trackPos, 0);
    EXPECT_EQ(device.map.trackWrapped, 1);
}

TEST_F(MapViewTest, PowerOnStartsWithoutATileAtZoomOne) {
    device.map.zoom = 3;
    device.map.heading = 450;
    device.map.noMap = 0;
    device.map.extent = {0, 0, 100, 100};
    device.map.mapCentre = {5, 5};
    startupLoad();  // an empty store
    EXPECT_EQ(device.map.zoom, 1);
    EXPECT_EQ(device.map.heading, 0);
    EXPECT_EQ(device.map.showTrack, 1);
    EXPECT_EQ(device.map.noMap, 1);
    EXPECT_GT(device.map.extent.x0, device.map.extent.x1);
    EXPECT_EQ(device.map.mapCentre.x, 0);
}

}  // namespace
