// Each object goes into every tile its bounding box comes near, with its points as offsets from
// that tile's south-west corner: an int16 when it fits, else the escape 32767 and an int32.
#include "tile_writer.h"

#include <cstdio>
#include <limits>

#include "map/map.h"
#include "map/map_math.h"
#include "output_file.h"

namespace {

constexpr int64_t kTileMetres = 10000;
// The instrument keeps one tile and draws it up to 1464 m around a centre that may stand
// 200 m outside the tile: an object that close to a tile goes into it too, so the map shows
// no gap near a tile's edge.
constexpr int64_t kReachMetres = 2300;
constexpr int16_t kWideCoordinate = 0x7FFF;
constexpr uint8_t kRoadKind = 1;

struct Tile {
    int64_t x0;
    int64_t y0;
    int32_t count = 0;
    std::vector<uint8_t> objects;
};

void appendCoordinate(std::vector<uint8_t>& out, int64_t offset) {
    if (offset >= std::numeric_limits<int16_t>::min() && offset < kWideCoordinate) {
        appendLe16(out, static_cast<uint16_t>(static_cast<int16_t>(offset)));
        return;
    }
    appendLe16(out, static_cast<uint16_t>(kWideCoordinate));
    appendLe32(out, static_cast<uint32_t>(static_cast<int32_t>(offset)));
}

void appendObject(Tile& tile, const SourceObject& object) {
    std::vector<uint8_t>& out = tile.objects;
    out.push_back(object.isRoad ? kRoadKind : object.classOrKind);
    out.push_back(object.isRoad ? 1 : 0);
    out.push_back(object.isRoad ? object.classOrKind : 0);
    out.push_back(static_cast<uint8_t>(object.name.size()));
    out.push_back(static_cast<uint8_t>(object.xs.size()));
    out.insert(out.end(), object.name.begin(), object.name.end());
    for (size_t i = 0; i < object.xs.size(); ++i) {
        appendCoordinate(out, object.xs[i] - tile.x0);
        appendCoordinate(out, object.ys[i] - tile.y0);
    }
    ++tile.count;
}

bool fitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool buildTiles(const MapSource& source, TileFiles& files) {
    std::map<std::pair<int64_t, int64_t>, Tile> tiles;
    for (const SourceObject& object : source.objects) {
        int64_t x0 = object.xs[0], x1 = x0, y0 = object.ys[0], y1 = y0;
        for (size_t i = 0; i < object.xs.size(); ++i) {
            if (!fitsInt32(object.xs[i]) || !fitsInt32(object.ys[i])) {
                std::fprintf(stderr, "make_map_tiles: line %d: a point beyond the metres range\n",
                             object.line);
                return false;
            }
            x0 = std::min(x0, object.xs[i]);
            x1 = std::max(x1, object.xs[i]);
            y0 = std::min(y0, object.ys[i]);
            y1 = std::max(y1, object.ys[i]);
        }
        const int64_t tx0 = floorDiv(x0 - kReachMetres, kTileMetres);
        const int64_t tx1 = floorDiv(x1 + kReachMetres, kTileMetres);
        const int64_t ty0 = floorDiv(y0 - kReachMetres, kTileMetres);
        const int64_t ty1 = floorDiv(y1 + kReachMetres, kTileMetres);
        for (int64_t tx = tx0; tx <= tx1; ++tx) {
            for (int64_t ty = ty0; ty <= ty1; ++ty) {
                Tile& tile = tiles[{tx, ty}];
                tile.x0 = tx * kTileMetres;
                tile.y0 = ty * kTileMetres;
                appendObject(tile, object);
            }
        }
    }
    for (const auto& [key, tile] : tiles) {
        std::vector<uint8_t> bytes;
        appendLe32(bytes, static_cast<uint32_t>(tile.x0));
        appendLe32(bytes, static_cast<uint32_t>(tile.y0));
        appendLe32(bytes, static_cast<uint32_t>(tile.x0 + kTileMetres));
        appendLe32(bytes, static_cast<uint32_t>(tile.y0 + kTileMetres));
        appendLe32(bytes, 0);  // reserved
        appendLe32(bytes, static_cast<uint32_t>(tile.count));
        bytes.insert(bytes.end(), tile.objects.begin(), tile.objects.end());
        char name[kTileNameSize];
        tileFileName(static_cast<int32_t>(tile.x0), static_cast<int32_t>(tile.y0), name);
        files[name] = std::move(bytes);
    }
    return true;
}
