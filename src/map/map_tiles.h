// Map tiles: one file per 10 km square, kept in a folder per 100 km block.
#pragma once

#include <cstddef>
#include <cstdint>

// The tile file of a point, "map/<block>/<tile>.map"; `out` needs kTileNameSize bytes.
inline constexpr size_t kTileNameSize = 80;
void tileFileName(int32_t x, int32_t y, char* out);

// Takes a tile's bytes as the loaded map: header, objects with their bounding boxes, extent
// enlarged by 200 m, noMap 0. Objects cut short by the file's end, or beyond the map's
// capacity, are left out. False (and no map) when the header itself is incomplete.
bool parseMapTile(const uint8_t* bytes, size_t size);
// Loads the tile of mapCentre, showing the "Load map" notice while it reads.
bool loadMapTile();
// No tile and an empty extent, so the next drawing loads one.
void forgetMapTile();
