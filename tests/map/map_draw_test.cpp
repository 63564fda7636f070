// Drawing the map into the work-order map window (x 0..239, y 38..302, centre (119, 170)).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "map/map_labels.h"
#include "map/stroke_font.h"
#include "map_fixture.h"
#include "runtime/device_state.h"

namespace fs = std::filesystem;

namespace {

// The reference point's offset inside its tile.
constexpr int32_t kOffX = kRefX - kRefTileX;
constexpr int32_t kOffY = kRefY - kRefTileY;

class MapDrawTest : public MapTest {
protected:
    // One tile around the reference point holding `objects`, the view centred on the point.
    void showTile(const std::vector<TileObject>& objects, int32_t zoom, int32_t heading = 0) {
        writeFile(kRefTile, tileBytes(kRefTileX, kRefTileY, objects));
        resetMapForModeEntry();
        device.map.zoom = zoom;
        device.map.heading = heading;
        device.map.mapCentre = {kRefX, kRefY};
        ASSERT_TRUE(prepareMapView());
        clearScreen();
        drawMap();
    }

    // A straight east-west object through the view centre, 4 km long.
    static TileObject across(uint8_t isRoad, uint8_t roadClass, const std::string& name = "") {
        return {1, isRoad, roadClass, name, {{kOffX - 2000, kOffY}, {kOffX + 2000, kOffY}}};
    }

    int columnCount(int x, uint8_t colour) const { return countIndex(colour, x, 39, x, 301); }
};

TEST_F(MapDrawTest, RoadColoursFollowTheirClass) {
    struct Case {
        uint8_t isRoad, roadClass, colour;
    };
    const Case cases[] = {
        {1, 1, 12},  {1, 2, 12},  {1, 3, 13}, {1, 4, 13},  {1, 5, 14}, {1, 8, 14}, {1, 9, 15},
        {1, 10, 11}, {1, 15, 11}, {1, 0, 11}, {1, 16, 11}, {0, 1, 11}, {2, 9, 11},
    };
    for (const Case& c : cases) {
        showTile({across(c.isRoad, c.roadClass)}, 0);
        EXPECT_EQ(indexAt(60, 170), c.colour) << int(c.isRoad) << "/" << int(c.roadClass);
    }
}

TEST_F(MapDrawTest, WidthsShrinkWithZoomAndOutlinesAreThin) {
    const int roadWidth[4] = {9, 5, 3, 3};  // width 8, 4, 2 and (at least) 2, both sides
    for (int zoom = 0; zoom < 4; ++zoom) {
        showTile({across(1, 1)}, zoom);
        EXPECT_EQ(columnCount(60, 12), roadWidth[zoom]) << zoom;
    }
    showTile({across(0, 0)}, 1);
    EXPECT_EQ(columnCount(60, 11), 1);
}

TEST_F(MapDrawTest, OutlinesThatAreNotRoadsVanishFromZoomTwo) {
    const int expected[4] = {1, 1, 0, 0};
    for (int zoom = 0; zoom < 4; ++zoom) {
        showTile({across(0, 0)}, zoom);
        EXPECT_EQ(columnCount(60, 11), expected[zoom]) << zoom;
    }
}

TEST_F(MapDrawTest, LabelsByZoomAndClass) {
    // Label ink is colour 0; nothing else in these windows uses it.
    struct Case {
        uint8_t isRoad, roadClass;
        bool labelled[4];
    };
    const Case cases[] = {
        {1, 1, {true, true, true, true}},     {1, 4, {true, true, true, true}},
        {1, 6, {true, true, true, true}},     {1, 8, {true, true, true, true}},
        {1, 9, {true, true, false, false}},   {1, 15, {true, true, false, false}},
        {1, 0, {false, false, false, false}}, {0, 0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        for (int zoom = 0; zoom < 4; ++zoom) {
            showTile({across(c.isRoad, c.roadClass, "Pelican Street")}, zoom);
            EXPECT_EQ(countInWindow(0) > 0, c.labelled[zoom])
                << int(c.isRoad) << "/" << int(c.roadClass) << " at zoom " << zoom;
        }
    }
}

TEST_F(MapDrawTest, LabelSitsAboveTheRoadAndNeedsEightPixelsACharacter) {
    showTile({across(1, 1, "Pelican Street")}, 0);
    EXPECT_GT(countIndex(0, 1, 175, 238, 190), 20);
    EXPECT_EQ(countIndex(0, 1, 39, 238, 174), 0);

    // 28 characters need 224 pixels from the first to the last clipped point: a road of
    // 220 pixels at zoom 0 is too short, one of 230 is long enough.
    const std::string name(28, 'W');
    showTile({{1, 1, 1, name, {{kOffX - 110, kOffY}, {kOffX + 110, kOffY}}}}, 0);
    EXPECT_EQ(countInWindow(0), 0);
    showTile({{1, 1, 1, name, {{kOffX - 115, kOffY}, {kOffX + 115, kOffY}}}}, 0);
    EXPECT_GT(countInWindow(0), 0);
}

TEST_F(MapDrawTest, LabelReadsLeftToRightWhicheverWayTheRoadIsStored) {
    const TileObject east{
        1, 1, 1, "Pelican Street", {{kOffX - 2000, kOffY}, {kOffX + 2000, kOffY}}};
    TileObject west = east;
    std::swap(west.points[0], west.points[1]);
    showTile({east}, 0);
    const std::vector<uint8_t> eastward(device.display.indexPlane,
                                        device.display.indexPlane + kScreenPixels);
    showTile({west}, 0);
    EXPECT_TRUE(std::equal(eastward.begin(), eastward.end(), device.display.indexPlane));
    EXPECT_GT(countInWindow(0), 20);
}

TEST_F(MapDrawTest, LabelFollowsTheRoadRoundABend) {
    // East for 100 pixels from x 20, then north for 200: the name does not fit the first leg
    // and goes on up the second, on its left.
    const int32_t west = kOffX - 99 * 2;
    const int32_t bendX = west + 200;
    const TileObject road{1,
                          1,
                          1,
                          "Pelican Street Esplanade",
                          {{west, kOffY - 100}, {bendX, kOffY - 100}, {bendX, kOffY + 300}}};
    showTile({road}, 1);
    // The first leg runs along y 120 from x 20 to 120, the second up x 120 to y 270.
    EXPECT_GT(countIndex(0, 20, 121, 119, 140), 20);  // above the first leg
    EXPECT_GT(countIndex(0, 96, 140, 119, 270), 20);  // left of the second
    // Nothing right of the second leg but the last character of the first, which starts
    // before the bend and may reach 9 pixels past it.
    EXPECT_EQ(countIndex(0, 121, 150, 238, 301), 0);
    EXPECT_EQ(countIndex(0, 134, 39, 238, 301), 0);
}

TEST_F(MapDrawTest, LabelQueueTakesEachNameOnceAndAtMostFifty) {
    device.map.objectCount = 0;
    const char names[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::memcpy(device.map.names, names, sizeof names);
    const MapPoint points[2] = {{0, 100}, {200, 100}};
    MapObject o{};
    o.nameLength = 1;
    for (int i = 0; i < 60; ++i) {
        o.nameOffset = i;
        queueMapLabel(o, points, 2);
        queueMapLabel(o, points, 2);  // the same name again is not queued
    }
    EXPECT_EQ(device.map.labelCount, 50);
    drawMapLabels();
    EXPECT_EQ(device.map.labelCount, 0);
}

TEST_F(MapDrawTest, ThickEndsOnTheWindowEdgeArePushedOutOfIt) {
    // A 45 degree road leaving through the left edge: its full width reaches column 1.
    showTile({{1, 1, 1, "", {{kOffX - 40, kOffY - 40}, {kOffX - 400, kOffY - 400}}}}, 0);
    EXPECT_GE(columnCount(1, 12), 10);
    EXPECT_EQ(indexAt(0, 50), 8);  // the frame is drawn over it
}

TEST_F(MapDrawTest, FurnitureOfTheMap) {
    showTile({across(1, 1)}, 1);
    // The frame and the four pan arrows in colour 8.
    EXPECT_EQ(indexAt(0, 100), 8);
    EXPECT_EQ(indexAt(239, 100), 8);
    EXPECT_EQ(indexAt(50, 38), 8);
    EXPECT_EQ(indexAt(50, 302), 8);
    EXPECT_EQ(indexAt(119, 296), 8);  // up: tip at (119, 297)
    EXPECT_EQ(indexAt(119, 44), 8);   // down: tip at (119, 43)
    EXPECT_EQ(indexAt(6, 170), 8);    // left: tip at (5, 170)
    EXPECT_EQ(indexAt(233, 170), 8);  // right: tip at (234, 170)
    // The north arrow at (219, 282): blue half up, red half down.
    EXPECT_EQ(indexAt(219, 290), 4);
    EXPECT_EQ(indexAt(219, 274), 2);
    // Turned by a half turn the blue half points down.
    showTile({across(1, 1)}, 1, 1800);
    EXPECT_EQ(indexAt(219, 274), 4);
    EXPECT_EQ(indexAt(219, 290), 2);
}

TEST_F(MapDrawTest, NoMapShowsTheNoticeTextsTheArrowAndStillTheTrack) {
    device.map.mapCentre = {kRefX, kRefY};
    device.map.trackLog[0].x = kRefX + 40;  // 20 pixels east of the centre at zoom 1
    device.map.trackLog[0].y = kRefY;
    device.map.trackLog[1].x = kRefX;
    device.map.trackLog[1].y = kRefY;
    device.map.trackPos = 2;
    EXPECT_FALSE(prepareMapView());
    clearScreen();
    drawMap();
    // "no map" at x 20, 96, 172 and y 262, 170, 78.
    for (int x : {20, 96, 172}) {
        for (int y : {262, 170, 78})
            EXPECT_GT(countIndex(0, x, y, x + 47, y + 11), 10) << x << "," << y;
    }
    EXPECT_EQ(indexAt(219, 290), 4);
    EXPECT_NE(indexAt(0, 100), 8);  // no frame
    // The older entry as a dot, the newest as the position icon (its tip 8 rows up).
    EXPECT_EQ(indexAt(139, 170), 0);
    EXPECT_EQ(indexAt(140, 171), 0);
    EXPECT_EQ(indexAt(119, 178), 2);
}

TEST_F(MapDrawTest, TrackDotsTellTheDetectorsFindings) {
    showTile({}, 1);
    MapState& map = device.map;
    for (int i = 0; i < 4; ++i) {
        map.trackLog[i].x = kRefX - 40 * (i + 1);  // 20, 40, 60, 80 pixels west
        map.trackLog[i].y = kRefY;
    }
    map.trackLog[4].x = kRefX;
    map.trackLog[4].y = kRefY;
    map.trackLog[0].result.bandState[1] = 2;  // a leak in the second band
    map.trackLog[1].result.bandState[0] = 1;  // first band clean
    map.trackLog[2].result.bandState[0] = 0;
    map.trackPos = 5;
    const struct {
        uint8_t mode;
        uint8_t colours[3];
    } cases[] = {{1, {2, 5, 0}}, {3, {0, 0, 0}}};
    for (const auto& c : cases) {
        device.OperationMode = c.mode;
        clearScreen();
        drawMap();
        for (int i = 0; i < 3; ++i) {
            const int x = 119 - 20 * (i + 1);
            EXPECT_EQ(countIndex(c.colours[i], x - 1, 169, x + 1, 171), 9)
                << int(c.mode) << " " << i;
        }
    }
    // Hidden track: only the position icon remains.
    map.showTrack = 0;
    clearScreen();
    drawMap();
    EXPECT_EQ(countIndex(0, 0, 160, 110, 180), 0);
    EXPECT_EQ(indexAt(119, 178), 2);
    EXPECT_EQ(indexAt(119 - 7, 170 - 7), 2);  // the icon's lower left cell
}

TEST_F(MapDrawTest, FlagsOfWorkOrdersSentLeaksAndTheCurrentLeak) {
    showTile({}, 1);
    LeakRecord orders[3]{};
    orders[0].leakId = 11;  // open: red
    orders[0].x = kRefX - 100;
    orders[0].y = kRefY;
    orders[1].leakId = 12;  // closed: blue
    orders[1].status = 2;
    orders[1].x = kRefX + 100;
    orders[1].y = kRefY;
    orders[2].leakId = 40;  // the current leak: drawn once, magenta
    orders[2].x = kRefX;
    orders[2].y = kRefY - 100;
    LeakRecord sent[1]{};
    sent[0].leakId = 56;
    sent[0].x = kRefX;
    sent[0].y = kRefY + 60;
    LeakRecord current = orders[2];
    drawLeakFlags(orders, 3, sent, 1, current);
    // Each pole is two pixels wide and rises 20 pixels from its point.
    EXPECT_EQ(countIndex(2, 69, 170, 70, 189), 40);
    EXPECT_EQ(countIndex(4, 169, 170, 170, 189), 40);
    EXPECT_EQ(countIndex(4, 119, 200, 120, 219), 40);
    EXPECT_EQ(countIndex(7, 119, 120, 120, 139), 40);
    // The pennant runs 10 pixels to the right of the pole, 5 below its top.
    EXPECT_EQ(indexAt(80, 184), 2);
    EXPECT_EQ(indexAt(75, 184), 1);  // inside the pennant the background stays
    // A flag outside the visible area is not drawn.
    orders[0].x = kRefX + 100000;
    clearScreen();
    drawLeakFlags(orders, 1, sent, 0, current);
    EXPECT_EQ(countInWindow(2), 0);
}

TEST_F(MapDrawTest, DemonstrationAreaShowsStreetsAndLabelsAtEveryZoom) {
    const fs::path store =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "filestore";
    ASSERT_TRUE(fs::exists(store / "map/Demo_area.inf")) << "the filestore target builds it";
    fs::copy(store / "map", scratch / "map", fs::copy_options::recursive);
    // The corner where the demonstration route turns west: Carrollton Road (class 4) meets
    // a collector of class 5.
    const MapPoint corner{kRefX - 922, kRefY - 278};
    for (int zoom = 0; zoom < 4; ++zoom) {
        resetMapForModeEntry();
        device.map.zoom = zoom;
        device.map.mapCentre = corner;
        ASSERT_TRUE(prepareMapView()) << zoom;
        clearScreen();
        drawMap();
        EXPECT_EQ(indexAt(119, 170), 14) << zoom;  // the collector is drawn after the road
        // Carrollton Road runs north-north-east from the corner: 3 east for 11 north.
        const int up = 20;
        EXPECT_EQ(indexAt(119 + up * 3 / 11, 170 + up), 13) << zoom;
        EXPECT_GT(countInWindow(15), 500) << zoom;  // residential streets
        EXPECT_GT(countInWindow(0), 40) << zoom;    // labels
    }
}

TEST(StrokeFont, TheLetterAIsTheExampleAndEveryGlyphIsWellFormed) {
    const uint8_t a[] = {38,  116, 38,  83,  71, 20, 103, 83, 103,
                         116, 255, 255, 103, 83, 38, 83,  0,  0};
    for (size_t i = 0; i < sizeof a; ++i) EXPECT_EQ(kStrokeFont['A' - 33][i], a[i]) << i;
    for (int g = 0; g < kStrokeGlyphs; ++g) {
        int points = 0;
        for (int i = 0; i < kStrokeGlyphBytes; i += 2) {
            const uint8_t x = kStrokeFont[g][i];
            const uint8_t y = kStrokeFont[g][i + 1];
            if (x == 0 && y == 0) break;
            if (x == kPenUp && y == kPenUp) continue;
            // Between the legs of "A" across, from its apex down to a short descender.
            EXPECT_GE(x, 38) << char(g + 33);
            EXPECT_LE(x, 103) << char(g + 33);
            EXPECT_GE(y, 20) << char(g + 33);
            EXPECT_LE(y, 140) << char(g + 33);
            ++points;
        }
        EXPECT_GE(points, 2) << char(g + 33);
    }
}

TEST_F(MapTest, StrokeLetterAShowsBothLegsAndTheCrossbar) {
    device.display.drawWindow = {0, 0, 239, 319};
    drawStrokeChar('A', 100 * 12, 150 * 12, 0, 0);
    EXPECT_EQ(indexAt(103, 141), 0);  // left leg
    EXPECT_EQ(indexAt(108, 141), 0);  // right leg
    EXPECT_EQ(indexAt(105, 143), 0);  // crossbar
    EXPECT_EQ(indexAt(105, 147), 0);  // near the apex
    EXPECT_EQ(indexAt(105, 141), 1);  // open below the crossbar
    clearScreen();
    drawStrokeChar(' ', 1200, 1800, 0, 0);
    drawStrokeChar(127, 1200, 1800, 0, 0);
    EXPECT_EQ(countIndex(0, 0, 0, 239, 319), 0);
}

}  // namespace
