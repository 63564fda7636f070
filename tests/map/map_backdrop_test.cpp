// The map screen's backdrop is put back only while everything it is drawn from is as it was:
// after every change below, the backdrop shown (pixels, index plane and what the drawing
// leaves in the record) is the one a fresh drawing gives.
#include "map/map_backdrop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "display/battery.h"
#include "display/title.h"
#include "map/map_draw.h"
#include "map_fixture.h"
#include "runtime/device_state.h"

namespace {

constexpr int32_t kOffX = kRefX - kRefTileX;
constexpr int32_t kOffY = kRefY - kRefTileY;

struct Shown {
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> map;  // the whole map record: the label queue and what it held
    std::vector<uint8_t> display;
};

Shown shown() {
    const DisplayState& d = device.display;
    const auto* map = reinterpret_cast<const uint8_t*>(&device.map);
    // The display record apart from its two planes, which are compared above.
    const auto* from = reinterpret_cast<const uint8_t*>(&d.palette);
    const auto* to = reinterpret_cast<const uint8_t*>(&d + 1);
    return {{d.framebuffer, d.framebuffer + kScreenPixels},
            {d.indexPlane, d.indexPlane + kScreenPixels},
            {map, map + sizeof device.map},
            {from, to}};
}

class MapBackdropTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        writeFile(kRefTile, tileBytes(kRefTileX, kRefTileY, tile()));
        device.map.mapCentre = {kRefX, kRefY};
        ASSERT_TRUE(prepareMapView());
    }

    static std::vector<TileObject> tile(int32_t shift = 0, const std::string& name = "High St") {
        return {{1, 1, 1, name, {{kOffX - 2000, kOffY + shift}, {kOffX + 2000, kOffY + shift}}},
                {1, 1, 9, "Cross Rd", {{kOffX, kOffY - 2000}, {kOffX + 30, kOffY + 2000}}},
                {2, 0, 0, "", {{kOffX - 60, kOffY - 60}, {kOffX + 60, kOffY - 40}}}};
    }

    // The backdrop as the screen draws it, then the same drawn afresh without the copy; both
    // are returned, and the record is left as the fresh drawing leaves it.
    void drawBoth(const char* title, Shown& kept, Shown& fresh) {
        drawMapBackdrop(title);
        kept = shown();
        clearScreen();
        drawBatterySymbol();
        drawTitle(title);
        drawMapFixedPart();
        fresh = shown();
    }
};

TEST_F(MapBackdropTest, AChangeOfAnythingItIsDrawnFromDrawsItAfresh) {
    const struct {
        const char* why;
        std::function<void()> change;
    } cases[] = {
        {"nothing changed", [] {}},
        {"the screen drawn over meanwhile",
         [] { std::memset(device.display.framebuffer, 0x5a, sizeof device.display.framebuffer); }},
        {"the brightness", [] { device.brightnessFactor = 0.5; }},
        {"a palette colour", [] { device.display.palette[12][1] = 3; }},
        {"the battery's charge", [] { device.batteryLevel = 20; }},
        {"the heading", [] {
             device.map.heading = 450;
             prepareMapView();
         }},
        {"the zoom", [] {
             device.map.zoom = 2;
             prepareMapView();
         }},
        {"the centre, panned", [] {
             device.map.mapCentre.x += 40;
             prepareMapView();
         }},
        {"the points of an object", [] {
             const MapObject& cross = device.map.objects[1];
             for (int32_t i = 0; i < cross.pointCount; ++i) {
                 device.map.points[cross.firstPoint + i].x += 40;
             }
         }},
        {"an object's name", [] { device.map.names[device.map.objects[0].nameOffset] = 'Q'; }},
        {"a new tile", [this] {
             writeFile(kRefTile, tileBytes(kRefTileX, kRefTileY, tile(25, "Low St")));
             loadMapTile();
             prepareMapView();
         }},
        {"no tile", [] {
             device.map.noMap = 1;
         }},
        {"the background index image", [] { device.display.backgroundIndexImage[5000] = 7; }},
        {"the clip window", [] { device.display.drawWindow = {0, 0, 100, 100}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Shown kept, fresh;
        drawBoth("3.Work order", kept, fresh);  // the copy is now this backdrop
        ASSERT_EQ(kept.pixels, fresh.pixels);
        c.change();
        drawBoth("3.Work order", kept, fresh);
        EXPECT_EQ(kept.pixels, fresh.pixels);
        EXPECT_EQ(kept.indices, fresh.indices);
        EXPECT_EQ(kept.map, fresh.map);
        EXPECT_EQ(kept.display, fresh.display);
    }
}

TEST_F(MapBackdropTest, AnotherTitleIsAnotherBackdrop) {
    Shown kept, fresh;
    drawBoth("3.Work order", kept, fresh);
    const std::vector<uint32_t> workOrder = kept.pixels;
    drawBoth("1.Leakage detector", kept, fresh);
    EXPECT_EQ(kept.pixels, fresh.pixels);
    EXPECT_NE(kept.pixels, workOrder);
}

}  // namespace
