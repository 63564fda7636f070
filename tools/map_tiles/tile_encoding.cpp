/*
 * Serialises map objects and tiles to bytes, low byte first regardless of the host. Objects are
 * first appended one after another to a buffer, relative to a tile corner; encodeTile then puts
 * the header in front of that finished buffer. The same corner must be given to both steps, since
 * the points are stored only as offsets from it.
 */
#include "tile_encoding.h"

#include <limits>

#include "map/map_tiles.h"

namespace {

// Marks a coordinate stored in long form, so it can't also be a short value.
constexpr int16_t kWideCoordinate = 0x7FFF;

void appendLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void appendLe32(std::vector<uint8_t>& out, uint32_t v) {
    appendLe16(out, static_cast<uint16_t>(v));
    appendLe16(out, static_cast<uint16_t>(v >> 16));
}

// An int16 when it fits, else the escape 32767 and an int32.
void appendCoordinate(std::vector<uint8_t>& out, int64_t offset) {
    // The upper bound is strict: 32766 takes two bytes, while 32767 takes the marker plus four
    // bytes. An offset of -2300, west or south of the corner, stays short.
    if (offset >= std::numeric_limits<int16_t>::min() && offset < kWideCoordinate) {
        appendLe16(out, static_cast<uint16_t>(static_cast<int16_t>(offset)));
        return;
    }
    appendLe16(out, static_cast<uint16_t>(kWideCoordinate));
    appendLe32(out, static_cast<uint32_t>(static_cast<int32_t>(offset)));
}

}  // namespace

void appendTileObject(std::vector<uint8_t>& out, const TileObject& object, int64_t x0, int64_t y0) {
    // A road carries the shared road kind, a 1 and its class; an outline carries its own kind and
    // two zeros.
    out.push_back(object.isRoad ? kRoadKind : object.classOrKind);
    out.push_back(object.isRoad ? 1 : 0);
    out.push_back(object.isRoad ? object.classOrKind : 0);
    out.push_back(static_cast<uint8_t>(object.name.size()));
    out.push_back(static_cast<uint8_t>(object.xs.size()));
    out.insert(out.end(), object.name.begin(), object.name.end());
    for (size_t i = 0; i < object.xs.size(); ++i) {
        // Each coordinate picks its width separately, so a point takes 4, 8 or 12 bytes and
        // objects can only be read in sequence.
        appendCoordinate(out, object.xs[i] - x0);
        appendCoordinate(out, object.ys[i] - y0);
    }
}

std::vector<uint8_t> encodeTile(int64_t x0, int64_t y0, int32_t count,
                                const std::vector<uint8_t>& objects) {
    std::vector<uint8_t> bytes;
    // The header is six fields of four bytes, hence 24.
    bytes.reserve(24 + objects.size());
    appendLe32(bytes, static_cast<uint32_t>(x0));
    appendLe32(bytes, static_cast<uint32_t>(y0));
    appendLe32(bytes, static_cast<uint32_t>(x0 + kTileMetres));
    appendLe32(bytes, static_cast<uint32_t>(y0 + kTileMetres));
    appendLe32(bytes, 0);  // reserved
    appendLe32(bytes, static_cast<uint32_t>(count));
    bytes.insert(bytes.end(), objects.begin(), objects.end());
    return bytes;
}

std::string tilePath(int64_t x0, int64_t y0) {
    char name[kTileNameSize];
    tileFileName(static_cast<int32_t>(x0), static_cast<int32_t>(y0), name);
    return name;
}
