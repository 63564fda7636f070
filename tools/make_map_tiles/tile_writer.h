// The tiles of a map area, in the instrument's tile format, one per 10 km square that an
// object's bounding box touches or comes within the map's reach of.
#pragma once

#include "map_source.h"
#include "tile_encoding.h"

// Builds every tile; false with a message when a point does not fit the format.
bool buildTiles(const MapSource& source, TileFiles& tiles);
