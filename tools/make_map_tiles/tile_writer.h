// The tiles of a map area, in the instrument's tile format, one per 10 km square that an
// object's bounding box touches or comes within the map's reach of.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "map_source.h"

// File name under the store (as "map/<block>/<tile>.map") -> the tile's bytes.
using TileFiles = std::map<std::string, std::vector<uint8_t>>;

// Builds every tile; false with a message when a point does not fit the format.
bool buildTiles(const MapSource& source, TileFiles& tiles);
