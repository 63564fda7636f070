// The heading-up vector map: projection, tiles, view, drawing and the track log.
//
// A screen that shows the map sets its window once (setMapWindow), then on every redraw:
//     updateHeadingAndFollow();
//     prepareMapView();
//     drawMap();   // objects, labels, furniture, the track and the flags
// Keys: zoomIn, zoomOut, panMap; a selected work order: centreOn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/key_codes.h"
#include "runtime/leak_record.h"
#include "runtime/map_state.h"

// Latitude and longitude in degrees to Mercator metres on the WGS 84 ellipsoid.
MapPoint mercatorProject(double latitude, double longitude);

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

// Screen point (x, y) turned about (cx, cy) by `angle` tenths of a degree anticlockwise,
// through the power-on lookup tables.
MapPoint turn(int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t angle);
// Map point turned the same way, in floating point.
MapPoint turnMetres(int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t angle);
// sin(a / 10 degrees) from the table, any a.
float tableSine(int32_t a);

// Turns the map to the direction of travel and re-centres it when the position leaves the
// follow window. Run first by every screen that shows the map.
void updateHeadingAndFollow();
// Loads a tile when mapCentre lies outside the loaded one, then computes origin and visible
// area. False when the tile could not be loaded.
bool prepareMapView();
void zoomIn();
void zoomOut();
// KeyLeft, KeyRight, KeyDown or KeyUp moves the view 60 pixels in that screen direction.
void panMap(KeyCode key);
void centreOn(int32_t x, int32_t y);

// The map objects, labels, north arrow, pan arrows, frame, the track and the flags of the
// work orders, the sent leaks and the current leak into the map window.
void drawMap();
// Flags: every work order except the current leak (blue when closed, red when open), every
// sent leak (blue) and the current leak when it has a number or is new (magenta).
void drawLeakFlags(const LeakRecord* workOrders, int32_t workOrderCount,
                   const LeakRecord* sentLeaks, int32_t sentCount, const LeakRecord& currentLeak);
// One flag standing on map position (x, y), when that lies in the visible area.
void drawFlagAt(int32_t x, int32_t y, uint8_t colour);

// Stores the current GPS position and time as the next track-log entry.
void logTrackPoint();

// Power-on: centre (0, 0), zoom 1, heading north, track shown, no tile loaded.
void initMapAtPowerOn();
// Mode entry: zoom 1, track shown and emptied, auto-follow on, tile to be reloaded.
void resetMapForModeEntry();
// Leaving a mode drops the loaded objects.
void releaseMapObjects();
