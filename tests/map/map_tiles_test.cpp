// Reading tiles: good, cut short and hostile files, and loading the tile of the view centre.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "map_fixture.h"
#include "runtime/device_state.h"

namespace {

// Builds tile files byte by byte and checks what they leave in the global device.map. Some tests
// hand the bytes straight to parseMapTile; the others write them under the tile's name and let
// prepareMapView find the file from the view centre. Because the map state is shared, steps within
// a test build on each other: a loaded tile stays until the centre leaves its extent, a missing
// tile clears it, and an unreadable one leaves it in place.
const std::vector<TileObject> kTwoObjects = {
    {1, 1, 3, "Harbor Way", {{100, 200}, {40000, -50}, {300, 9000}}},
    {2, 0, 0, "", {{5, 5}, {6, 7}}},
};

using MapTileTest = MapTest;

TEST_F(MapTileTest, GoodTileGivesObjectsInMetresWithBoxesAndTheEnlargedExtent) {
    const std::vector<uint8_t> bytes = tileBytes(kRefTileX, kRefTileY, kTwoObjects);
    ASSERT_TRUE(parseMapTile(bytes.data(), bytes.size()));
    const MapState& map = device.map;
    EXPECT_EQ(map.noMap, 0);
    EXPECT_EQ(map.tileReserved, 77);
    // The header spans 10000 m a side and the parser adds 200 m all round, hence -200 and +10200
    // from the corner.
    EXPECT_EQ(map.extent.x0, kRefTileX - 200);
    EXPECT_EQ(map.extent.y0, kRefTileY - 200);
    EXPECT_EQ(map.extent.x1, kRefTileX + 10200);
    EXPECT_EQ(map.extent.y1, kRefTileY + 10200);
    ASSERT_EQ(map.objectCount, 2);
    const MapObject& road = map.objects[0];
    EXPECT_EQ(road.isRoad, 1);
    EXPECT_EQ(road.roadClass, 3);
    ASSERT_EQ(road.nameLength, 10);
    // Names share one buffer and are found by offset and length, so exactly ten bytes are compared
    // and no terminator is expected.
    EXPECT_EQ(std::memcmp(map.names + road.nameOffset, "Harbor Way", 10), 0);
    ASSERT_EQ(road.pointCount, 3);
    // The second point's x needed the int32 escape.
    EXPECT_EQ(map.points[road.firstPoint + 1].x, kRefTileX + 40000);
    EXPECT_EQ(map.points[road.firstPoint + 1].y, kRefTileY - 50);
    // The box takes its sides from different points: the left from the first, the lower and right
    // from the second, the upper from the third.
    EXPECT_EQ(road.box.x0, kRefTileX + 100);
    EXPECT_EQ(road.box.y0, kRefTileY - 50);
    EXPECT_EQ(road.box.x1, kRefTileX + 40000);
    EXPECT_EQ(road.box.y1, kRefTileY + 9000);
    EXPECT_EQ(map.objects[1].isRoad, 0);
    EXPECT_EQ(map.points[map.objects[1].firstPoint + 1].y, kRefTileY + 7);
}

TEST_F(MapTileTest, TruncatedTileKeepsTheObjectsThatEndedInsideTheFile) {
    const std::vector<uint8_t> whole = tileBytes(kRefTileX, kRefTileY, kTwoObjects);
    // Header 24, object header 5, name 10, then points of 4, 8 and 4 bytes: the first object ends
    // at byte 55. The second adds 5 + 8, so the whole file has 68.
    const size_t firstEnds = 24 + 5 + 10 + 2 + 2 + 2 + 4 + 2 + 2 + 2;  // the escape costs 2 + 4
    struct Case {
        size_t size;
        bool parsed;
        int32_t objects;
    };
    // The 24 header bytes decide whether there is a map at all: 23 fail, while 24 give a valid
    // tile without objects. An object cut even one byte short is dropped whole.
    const Case cases[] = {
        {0, false, 0},
        {23, false, 0},
        {24, true, 0},
        {30, true, 0},
        {firstEnds - 1, true, 0},
        {firstEnds, true, 1},
        {whole.size() - 1, true, 1},
        {whole.size(), true, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(c.size));
        EXPECT_EQ(parseMapTile(cut.data(), cut.size()), c.parsed) << c.size;
        EXPECT_EQ(device.map.objectCount, c.objects) << c.size;
        EXPECT_EQ(device.map.noMap, c.parsed ? 0 : 1) << c.size;
    }
}

TEST_F(MapTileTest, CountsThatLieAreBoundedByTheBytesAndTheCapacity) {
    std::vector<uint8_t> bytes = tileBytes(kRefTileX, kRefTileY, kTwoObjects, 1000000);
    ASSERT_TRUE(parseMapTile(bytes.data(), bytes.size()));
    EXPECT_EQ(device.map.objectCount, 2);

    // A negative count reads as no objects, but the tile itself is still accepted.
    bytes = tileBytes(kRefTileX, kRefTileY, kTwoObjects, -5);
    ASSERT_TRUE(parseMapTile(bytes.data(), bytes.size()));
    EXPECT_EQ(device.map.objectCount, 0);

    // More objects than the map holds: the first ones that fit are kept.
    std::vector<TileObject> many(kMaxMapObjects + 10, TileObject{1, 1, 9, "", {{0, 0}, {1, 1}}});
    bytes = tileBytes(kRefTileX, kRefTileY, many);
    ASSERT_TRUE(parseMapTile(bytes.data(), bytes.size()));
    EXPECT_EQ(device.map.objectCount, kMaxMapObjects);
}

TEST_F(MapTileTest, ExtremeCoordinatesAndHeaderStayInsideTheMetresRange) {
    const int32_t big = std::numeric_limits<int32_t>::max();
    const int32_t small = std::numeric_limits<int32_t>::min();
    const std::vector<TileObject> wild = {{1, 1, 1, "X", {{big, big}, {small, small}}}};
    std::vector<uint8_t> bytes = tileBytes(big - 5, small + 5, wild);
    for (size_t i = 8; i < 12; ++i) bytes[i] = 0xFF;  // xmax: the largest int32
    // Byte 11 is the high byte of the little-endian xmax; left at 0xFF it would make the value -1.
    bytes[11] = 0x7F;
    ASSERT_TRUE(parseMapTile(bytes.data(), bytes.size()));
    const MapState& map = device.map;
    ASSERT_EQ(map.objectCount, 1);
    // Sums are limited to the int32 range and do not wrap. The first x, big - 5 + big, stops at
    // big, while the first y, small + 5 + big, fits and is 4. The extent's 200 m margin is limited
    // in the same way.
    EXPECT_EQ(map.points[0].x, big);
    EXPECT_EQ(map.points[0].y, small + 5 + big);
    EXPECT_EQ(map.points[1].x, big - 5 + small);
    EXPECT_EQ(map.points[1].y, small);
    EXPECT_EQ(map.extent.x1, big);
    EXPECT_EQ(map.extent.y0, small);
}

TEST_F(MapTileTest, RandomDamageNeverReadsOutsideAndAlwaysDraws) {
    std::vector<TileObject> objects = kTwoObjects;
    objects.push_back({1, 1, 12, "Long Road Name", {{0, 0}, {5000, 5000}, {-3, 9000}}});
    const std::vector<uint8_t> good = tileBytes(kRefTileX, kRefTileY, objects);
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(6);
    device.map.mapCentre = {kRefX, kRefY};
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        bytes.resize(random() % (bytes.size() + 1));
        // Only the bytes asked for: the sanitizer build reports any read beyond them.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        // The result is ignored because damaged bytes may parse or not; what counts is that
        // parsing and drawing survive and the point count stays within capacity.
        parseMapTile(exact.data(), exact.size());
        device.map.zoom = static_cast<int32_t>(random() % 4);
        device.map.heading = static_cast<int32_t>(random() % 3600);
        // Damage may have moved the tile's corner, so the centre follows the parsed extent: 300 m
        // in from it is 100 m inside the tile proper, past the 200 m margin.
        if (device.map.noMap == 0)
            device.map.mapCentre = {device.map.extent.x0 + 300, device.map.extent.y0 + 300};
        prepareMapView();
        drawMap();
        ASSERT_LE(device.map.pointsUsed, kMaxMapPoints);
    }
}

TEST_F(MapTileTest, MissingOrEmptyTileGivesNoMapAndAnEmptyExtent) {
    device.map.mapCentre = {kRefX, kRefY};
    EXPECT_FALSE(prepareMapView());
    EXPECT_EQ(device.map.noMap, 1);
    // With x0 greater than x1 no centre can lie inside the extent.
    EXPECT_GT(device.map.extent.x0, device.map.extent.x1);
    EXPECT_EQ(shell.presentCount, 0);  // no notice for a tile that is not there

    // A file of zero bytes exists, yet it is treated like a missing one, again without a notice.
    writeFile(kRefTile, {});
    EXPECT_FALSE(prepareMapView());
    EXPECT_EQ(device.map.noMap, 1);
    EXPECT_EQ(shell.presentCount, 0);
}

TEST_F(MapTileTest, LoadingShowsTheNoticeThenKeepsTheTileUntilTheCentreLeavesIt) {
    writeFile(kRefTile, tileBytes(kRefTileX, kRefTileY, kTwoObjects));
    device.map.mapCentre = {kRefX, kRefY};
    ASSERT_TRUE(prepareMapView());
    EXPECT_EQ(device.map.noMap, 0);
    EXPECT_EQ(device.map.objectCount, 2);
    // The notice was presented while the tile loaded: a yellow box whose upper edge lies
    // 5 pixels below the window's top.
    ASSERT_EQ(shell.presentCount, 1);
    // Screen rows count from the bottom but the presented frame starts with the top row, hence 319
    // - y. The window's top is 302, so the box's edge is at 297: row 290 is below it and row 298
    // above.
    EXPECT_EQ(shell.lastFrame[(319 - 290) * 240 + 120], paletteColour(6));
    EXPECT_EQ(shell.lastFrame[(319 - 298) * 240 + 120], 0xFFFFFFu);  // cleared above the box

    // Moving within the tile and its 200 m margin loads nothing.
    centreOn(kRefTileX - 200, kRefTileY + 10200);
    // The centre stood exactly on a corner of the enlarged extent, so its bounds are inclusive;
    // one metre further west is already outside.
    EXPECT_EQ(shell.presentCount, 1);
    // Leaving it for a tile that is missing gives no map.
    centreOn(kRefTileX - 201, kRefY);
    EXPECT_EQ(shell.presentCount, 1);
    EXPECT_EQ(device.map.noMap, 1);
    EXPECT_EQ(device.map.objectCount, 0);
}

TEST_F(MapTileTest, UnreadableTileKeepsThePreviousTileAndView) {
    writeFile(kRefTile, tileBytes(kRefTileX, kRefTileY, kTwoObjects));
    device.map.mapCentre = {kRefX, kRefY};
    ASSERT_TRUE(prepareMapView());
    const MapPoint origin = device.map.origin;
    // A folder where the neighbouring tile's file should be: it exists but cannot be read.
    std::filesystem::create_directories(scratch / "map/m10100_03400/m10020_03470.map/x");
    // 10500 m is past the 10200 m edge, so a load is attempted. The x of -10019500 floors to
    // -10020000, which is the tile named by the folder above.
    device.map.mapCentre = {kRefTileX + 10500, kRefY};
    EXPECT_FALSE(prepareMapView());
    // The false result says that this view was not prepared, while noMap stays 0 because the
    // earlier tile is still held.
    EXPECT_EQ(device.map.noMap, 0);
    EXPECT_EQ(device.map.objectCount, 2);
    // The origin must stay with the old tile.
    EXPECT_EQ(device.map.origin.x, origin.x);
}

TEST_F(MapTileTest, ModeEntryForgetsTheTileAndLeavingDropsTheObjects) {
    writeFile(kRefTile, tileBytes(kRefTileX, kRefTileY, kTwoObjects));
    device.map.mapCentre = {kRefX, kRefY};
    ASSERT_TRUE(prepareMapView());
    releaseMapObjects();
    EXPECT_EQ(device.map.objectCount, 0);
    EXPECT_EQ(device.map.pointsUsed, 0);

    // Each value differs from the one that mode entry sets, so a field the reset skipped would
    // show.
    device.map.zoom = 3;
    device.map.showTrack = 0;
    device.map.autoFollow = 0;
    device.map.trackPos = 17;
    device.map.trackWrapped = 1;
    resetMapForModeEntry();
    EXPECT_EQ(device.map.zoom, 1);
    EXPECT_EQ(device.map.showTrack, 1);
    EXPECT_EQ(device.map.autoFollow, 1);
    EXPECT_EQ(device.map.trackPos, 0);
    EXPECT_EQ(device.map.trackWrapped, 0);
    EXPECT_EQ(device.map.noMap, 1);
    EXPECT_GT(device.map.extent.x0, device.map.extent.x1);
    // The next preparation loads the tile again.
    EXPECT_TRUE(prepareMapView());
    // The centre was not set again, so this load also depends on the reset leaving it inside the
    // tile.
    EXPECT_EQ(device.map.objectCount, 2);
}

}  // namespace
