// Each object goes into every tile its bounding box comes near, whole.
#include "tile_writer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "map/map_math.h"

namespace {

// Tiles are kept open here while objects are added, because one object can land in several of them
// and the count is known only at the end.
struct Tile {
    int64_t x0;
    int64_t y0;
    int32_t count = 0;
    std::vector<uint8_t> objects;
};

// Widths matter because the encoder later narrows coordinates to 32 bits without checking them.
bool fitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool buildTiles(const MapSource& source, TileFiles& files) {
    std::map<std::pair<int64_t, int64_t>, Tile> tiles;
    for (const SourceObject& object : source.objects) {
        // The box starts from the first point, so an object must hold at least one, with xs and ys
        // equally long.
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
        // The box is widened by the reach before division. One spanning x 8000 to 9000 becomes
        // 5700 to 11300, giving columns 0 and 1, so the object is written twice.
        const int64_t tx0 = floorDiv(x0 - kTileReachMetres, kTileMetres);
        const int64_t tx1 = floorDiv(x1 + kTileReachMetres, kTileMetres);
        const int64_t ty0 = floorDiv(y0 - kTileReachMetres, kTileMetres);
        const int64_t ty1 = floorDiv(y1 + kTileReachMetres, kTileMetres);
        for (int64_t tx = tx0; tx <= tx1; ++tx) {
            for (int64_t ty = ty0; ty <= ty1; ++ty) {
                // The first object to reach a square creates its tile with count 0; later ones set
                // the same corner again and append.
                Tile& tile = tiles[{tx, ty}];
                tile.x0 = tx * kTileMetres;
                tile.y0 = ty * kTileMetres;
                appendTileObject(tile.objects, object, tile.x0, tile.y0);
                ++tile.count;
            }
        }
    }
    // Nothing enters files until every object has passed the range check, so a failed run leaves
    // it untouched.
    for (const auto& [key, tile] : tiles) {
        files[tilePath(tile.x0, tile.y0)] = encodeTile(tile.x0, tile.y0, tile.count, tile.objects);
    }
    return true;
}
