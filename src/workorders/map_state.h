// Geometry of the map window the map is drawn into.
#pragma once

#include <cstdint>

#include "display/display_state.h"

struct MapState {
    int32_t centreX;
    int32_t centreY;
    int32_t radius;  // half the window's diagonal plus 5: the map's drawn circle
    Rect square;     // the square around that circle
};
