// The map: the window it is drawn into, the view, the loaded tile and the track log.
#pragma once

#include <cstdint>

#include "runtime/detector_result.h"
#include "runtime/display_state.h"

// Capacities of the loaded tile. A tile holds what fits; the rest of a larger file is left
// unread, so no file can make the map grow.
inline constexpr int kMaxMapObjects = 4096;
inline constexpr int kMaxMapPoints = 65536;
inline constexpr int kMaxMapNameBytes = 65536;
inline constexpr int kMaxMapLabels = 50;
inline constexpr int kMaxLabelPoints = 8192;

// A position in metres (map) or pixels (screen), x to the east or right, y north or up.
struct MapPoint {
    int32_t x;
    int32_t y;
};

// One object of the loaded tile; its points and name live in the tile's pools.
struct MapObject {
    uint8_t kind;
    uint8_t isRoad;
    uint8_t roadClass;
    uint8_t nameLength;
    uint8_t pointCount;
    int32_t nameOffset;  // into MapState::names
    int32_t firstPoint;  // into MapState::points
    Rect box;            // bounding box of the points, metres
};

// A road name waiting to be written along its screen points.
struct MapLabel {
    int32_t nameOffset;
    uint8_t nameLength;
    int32_t firstPoint;  // into MapState::labelPoints
    int32_t pointCount;
};

struct MapState {
    // The window the map is drawn into, and its centre, radius and square.
    Rect window;
    int32_t centreX;
    int32_t centreY;
    int32_t radius;  // half the window's diagonal plus 5: the map's drawn circle
    Rect square;     // the square around that circle

    // The view.
    MapPoint mapCentre;  // metres shown at the window's centre
    int32_t zoom;        // 0..3: one pixel is 2^zoom metres
    int32_t heading;     // tenths of a degree clockwise from north; the map turns by it
    uint8_t autoFollow;
    uint8_t showTrack;
    MapPoint origin;   // metres at screen (0, 0) before turning
    Rect visibleArea;  // metres around mapCentre that the window can show

    // The loaded tile: its header, its extent enlarged by 200 m, its objects.
    uint8_t noMap;  // 1 while no tile is loaded
    Rect tileBounds;
    int32_t tileReserved;
    Rect extent;  // empty (x from 1 to 0) until a tile loads
    int32_t objectCount;
    int32_t pointsUsed;
    int32_t nameBytesUsed;
    MapObject objects[kMaxMapObjects];
    MapPoint points[kMaxMapPoints];
    char names[kMaxMapNameBytes];

    // Labels queued by the current drawing.
    int32_t labelCount;
    int32_t labelPointsUsed;
    MapLabel labels[kMaxMapLabels];
    MapPoint labelPoints[kMaxLabelPoints];

    // The drive: one entry a second, oldest overwritten once the log has wrapped.
    TrackEntry trackLog[kTrackLogEntries];
    int32_t trackPos;  // next entry, 0..599
    uint8_t trackWrapped;
};
