// Map tiles: one file per 10 km square, named after its south-west corner in kilometres and
// kept in a folder per 100 km block. Every number in a name is written with at least five
// digits, a negative one as "m" and its absolute value.
//
// A tile file (little-endian): xmin, ymin, xmax, ymax, a reserved int32 and the object count,
// then the objects back to back: kind, isRoad, roadClass, nameLength, pointCount (one byte
// each), the name, and per point x then y as int16 offsets from (xmin, ymin), where 32767
// announces an int32 offset instead.
#include "map/map_tiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "display/battery.h"
#include "display/framebuffer.h"
#include "display/menu_items.h"
#include "display/message_box.h"
#include "display/present_frame.h"
#include "display/title.h"
#include "map/map_math.h"
#include "map/map_view.h"
#include "runtime/byte_order.h"
#include "runtime/device_state.h"
#include "storage/file_io.h"

namespace {

constexpr size_t kHeaderBytes = 24;
constexpr size_t kObjectHeadBytes = 5;
constexpr int16_t kWideCoordinate = 0x7FFF;
constexpr int32_t kExtentMargin = 200;  // metres around the tile that still count as loaded
// Tiles larger than this are read as far as this; what lies beyond is not part of the map.
constexpr size_t kMaxTileBytes = 4u << 20;

// "m" for a negative number, then at least five digits of its absolute value.
int putTileNumber(char* out, size_t size, int64_t v) {
    return std::snprintf(out, size, "%s%05lld", v < 0 ? "m" : "",
                         static_cast<long long>(std::llabs(v)));
}

bool readCoordinate(ByteReader& in, int32_t base, int32_t& value) {
    int16_t narrow = 0;
    if (!in.i16(narrow)) return false;
    int64_t offset = narrow;
    if (narrow == kWideCoordinate) {
        int32_t wide = 0;
        if (!in.i32(wide)) return false;
        offset = wide;
    }
    // A hostile offset may leave the int32 range; it stays at the range's end.
    value = saturate32(int64_t{base} + offset);
    return true;
}

// Reads one object into the next free slot; false when the file or the pools end first.
bool readObject(ByteReader& in, MapState& map) {
    uint8_t head[kObjectHeadBytes];
    if (!in.bytes(head, sizeof head)) return false;
    MapObject object{};
    object.kind = head[0];
    object.isRoad = head[1];
    object.roadClass = head[2];
    object.nameLength = head[3];
    object.pointCount = head[4];
    if (map.nameBytesUsed + object.nameLength > kMaxMapNameBytes ||
        map.pointsUsed + object.pointCount > kMaxMapPoints) {
        return false;
    }
    object.nameOffset = map.nameBytesUsed;
    object.firstPoint = map.pointsUsed;
    if (!in.bytes(map.names + object.nameOffset, object.nameLength)) return false;
    Rect box{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
             std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
    for (int i = 0; i < object.pointCount; ++i) {
        MapPoint& p = map.points[object.firstPoint + i];
        if (!readCoordinate(in, map.tileBounds.x0, p.x) ||
            !readCoordinate(in, map.tileBounds.y0, p.y)) {
            return false;
        }
        if (p.x < box.x0) box.x0 = p.x;
        if (p.y < box.y0) box.y0 = p.y;
        if (p.x > box.x1) box.x1 = p.x;
        if (p.y > box.y1) box.y1 = p.y;
    }
    object.box = box;
    map.objects[map.objectCount++] = object;
    map.nameBytesUsed += object.nameLength;
    map.pointsUsed += object.pointCount;
    return true;
}

bool fileHasBytes(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && st.st_size > 0;
}

void showLoadNotice() {
    clearScreen();
    drawBatterySymbol();
    drawTitle(modeTitle());
    const char* const line[] = {"Load map"};
    drawMessageBox(device.map.window.y1 - 5, 6, 1, line, "");
    presentFrame();
}

}  // namespace

void tileFileName(int32_t x, int32_t y, char* out) {
    const int64_t bx = floorDiv(x, 10000) * 10;
    const int64_t by = floorDiv(y, 10000) * 10;
    const int64_t gx = floorDiv(bx, 100) * 100;
    const int64_t gy = floorDiv(by, 100) * 100;
    char part[4][16];
    putTileNumber(part[0], sizeof part[0], gx);
    putTileNumber(part[1], sizeof part[1], gy);
    putTileNumber(part[2], sizeof part[2], bx);
    putTileNumber(part[3], sizeof part[3], by);
    std::snprintf(out, kTileNameSize, "map/%s_%s/%s_%s.map", part[0], part[1], part[2], part[3]);
}

void forgetMapTile() {
    releaseMapObjects();
    device.map.noMap = 1;
    device.map.extent = {1, 1, 0, 0};
}

bool parseMapTile(const uint8_t* bytes, size_t size) {
    MapState& map = device.map;
    forgetMapTile();
    ByteReader in{bytes, size, 0};
    int32_t header[6];
    if (size < kHeaderBytes) return false;
    for (int32_t& field : header) in.i32(field);
    map.tileBounds = {header[0], header[1], header[2], header[3]};
    map.tileReserved = header[4];
    const int32_t declared = header[5];
    while (map.objectCount < declared && map.objectCount < kMaxMapObjects && readObject(in, map)) {
    }
    map.extent = {saturate32(int64_t{map.tileBounds.x0} - kExtentMargin),
                  saturate32(int64_t{map.tileBounds.y0} - kExtentMargin),
                  saturate32(int64_t{map.tileBounds.x1} + kExtentMargin),
                  saturate32(int64_t{map.tileBounds.y1} + kExtentMargin)};
    map.noMap = 0;
    return true;
}

bool loadMapTile() {
    char path[kTileNameSize];
    tileFileName(device.map.mapCentre.x, device.map.mapCentre.y, path);
    if (!fileHasBytes(path)) {
        forgetMapTile();
        return false;
    }
    showLoadNotice();
    std::vector<uint8_t> bytes;
    // A file that vanished or cannot be read keeps the tile already loaded.
    if (!readFileWhole(path, bytes, kMaxTileBytes) || bytes.empty()) return false;
    return parseMapTile(bytes.data(), bytes.size());
}
