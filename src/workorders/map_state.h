// Geometry of the map window the map is drawn into.
#pragma once

#include <cstdint>

#include "detector/detector_result.h"
#include "display/display_state.h"

struct MapState {
    int32_t centreX;
    int32_t centreY;
    int32_t radius;  // half the window's diagonal plus 5: the map's drawn circle
    Rect square;     // the square around that circle

    // The drive: one entry a second, oldest overwritten once the log has wrapped.
    TrackEntry trackLog[kTrackLogEntries];
    int32_t trackPos;  // next entry, 0..599
    uint8_t trackWrapped;
};
