// The tiles of a conversion as they fill: every object cut into the tiles it reaches, kept per
// tile until the end, when each tile keeps what the instrument can hold of it (streets first,
// class 1 first) and is written. Where the tiles' bytes outgrow a bound they move to
// files in a spill folder, so a large extract converts in bounded memory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tile_cutter.h"
#include "tile_object.h"

struct TileSetCounts {
    int64_t tiles = 0;
    int64_t objects = 0;  // objects written, every piece of a cut object counted
    int64_t roads = 0;    // of which streets
    int64_t leftOut = 0;  // pieces beyond what a tile of the instrument holds
};

struct TileSet {
    // Objects are cut to this box as well, when `bounded` (the conversion's bounding box).
    bool bounded = false;
    MetreBox bounds{0, 0, 0, 0};
    std::string spillFolder;           // where tiles go when their bytes outgrow spillBytes
    size_t spillBytes = 64u << 20;
    size_t heldBytes = 0;
    // Per tile (its south-west corner over 10 km): its pieces, each as a rank byte, a 32-bit
    // length and the tile object's bytes.
    std::map<std::pair<int64_t, int64_t>, std::vector<uint8_t>> held;
    std::map<std::pair<int64_t, int64_t>, bool> spilled;
};

// Cuts `object` (any number of points, a street or a closed outline) into every tile it comes
// within the tile reach of and holds the pieces. False with `error` set when the spill fails.
bool addObject(TileSet& set, const TileObject& object, std::string& error);
// Hands every tile's file, by its path under the store ("map/<block>/<tile>.map"), to
// `write`, in path order, and counts; false (with `error` set) when a spill file cannot be
// read or `write` fails.
using TileWriter = std::function<bool(const std::string& path, const std::vector<uint8_t>& bytes,
                                      std::string& error)>;
bool writeTiles(TileSet& set, const TileWriter& write, TileSetCounts& counts, std::string& error);
