// The instrument's tile file, byte by byte: a header with the tile's extent and object count,
// then the objects back to back, their points as offsets from the tile's south-west corner.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tile_object.h"

// A tile is a 10 km square whose south-west corner is a multiple of this.
inline constexpr int64_t kTileMetres = 10000;
// The instrument keeps one tile and draws it up to 1464 m around a centre that may stand
// 200 m outside the tile: an object that close to a tile goes into it too, so the map shows
// no gap near a tile's edge.
inline constexpr int64_t kTileReachMetres = 2300;
// The kind byte every road carries.
inline constexpr uint8_t kRoadKind = 1;

// File name under the store (as "map/<block>/<tile>.map") -> the tile's bytes.
using TileFiles = std::map<std::string, std::vector<uint8_t>>;

// Appends one object (at most kMaxObjectPoints points and kMaxObjectName name bytes, which the
// caller has made sure of) with its points relative to (x0, y0).
void appendTileObject(std::vector<uint8_t>& out, const TileObject& object, int64_t x0, int64_t y0);
// The whole file of the tile whose south-west corner is (x0, y0): the header, then `objects`,
// which holds `count` objects as appendTileObject wrote them.
std::vector<uint8_t> encodeTile(int64_t x0, int64_t y0, int32_t count,
                                const std::vector<uint8_t>& objects);
// The store path of the tile whose south-west corner is (x0, y0).
std::string tilePath(int64_t x0, int64_t y0);
