// Drawing the map into its window.
#pragma once

#include <cstdint>

// The map objects, labels, north arrow, pan arrows, frame, the track and the flags of the
// work orders, the sent leaks and the current leak into the map window.
void drawMap();
// drawMap in its two parts: what stays while the view and the tile stay (the objects, their
// labels, the north and pan arrows and the frame, or "no map"), and what moves on (the track
// and the flags). The fixed part says how many labels, and label points, it queued (the
// queue is emptied once they are drawn; what it held stays in MapState).
struct QueuedLabels {
    int32_t labels;
    int32_t points;
};
QueuedLabels drawMapFixedPart();
void drawMapMovingPart();
