// Drawing the map into its window.
#pragma once

// The map objects, labels, north arrow, pan arrows, frame, the track and the flags of the
// work orders, the sent leaks and the current leak into the map window.
void drawMap();
