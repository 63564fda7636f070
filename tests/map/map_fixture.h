// The map tests' fixture: power-on tables and palette, the work-order map window, and tiles
// built byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "display/framebuffer.h"
#include "instrument/startup_load.h"
#include "map/map.h"
#include "map/map_window.h"
#include "storage/byte_builder.h"

// One object as the tile format stores it, points as offsets from the tile's corner.
struct TileObject {
    uint8_t kind;
    uint8_t isRoad;
    uint8_t roadClass;
    std::string name;
    std::vector<std::pair<int32_t, int32_t>> points;
};

// Appends one coordinate the way the format wants it: int16, or the escape and an int32.
inline void appendCoordinate(Bytes& b, int32_t offset) {
    if (offset >= -32768 && offset < 32767) {
        b.i16(static_cast<int16_t>(offset));
    } else {
        b.i16(32767).i32(offset);
    }
}

// A tile 10 km square (its far corner wrapping like the int32 it is), whose object count
// says `declaredCount`, or the true count when that is left out.
inline std::vector<uint8_t> tileBytes(int32_t xmin, int32_t ymin,
                                      const std::vector<TileObject>& objects,
                                      int64_t declaredCount = -1LL << 40) {
    Bytes b;
    b.i32(xmin).i32(ymin);
    b.i32(static_cast<int32_t>(static_cast<uint32_t>(xmin) + 10000u));
    b.i32(static_cast<int32_t>(static_cast<uint32_t>(ymin) + 10000u)).i32(77);
    b.i32(declaredCount == -1LL << 40 ? static_cast<int32_t>(objects.size())
                                      : static_cast<int32_t>(declaredCount));
    for (const TileObject& o : objects) {
        b.u8(o.kind).u8(o.isRoad).u8(o.roadClass);
        b.u8(static_cast<uint8_t>(o.name.size())).u8(static_cast<uint8_t>(o.points.size()));
        for (char c : o.name) b.u8(static_cast<uint8_t>(c));
        for (auto [x, y] : o.points) {
            appendCoordinate(b, x);
            appendCoordinate(b, y);
        }
    }
    return b.v;
}

// The demonstration reference point and the tile it lies in.
inline constexpr int32_t kRefX = -10025769;
inline constexpr int32_t kRefY = 3474570;
inline constexpr int32_t kRefTileX = -10030000;
inline constexpr int32_t kRefTileY = 3470000;
inline constexpr const char* kRefTile = "map/m10100_03400/m10030_03470.map";

class MapTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device.brightnessFactor = 1.0;
        initPalette();
        initDrawingState();
        buildMathTables();
        clearScreen();
        device.OperationMode = 3;
        setMapWindow(0, 38, 239, 302);
        resetMapForModeEntry();
    }

    // Colour indices drawn inside `r`, counted.
    int countIndex(uint8_t colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += indexAt(x, y) == colour;
        }
        return n;
    }
    int countInWindow(uint8_t colour) const { return countIndex(colour, 1, 39, 238, 301); }
};
