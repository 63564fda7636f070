// The map window presets of the detector and the work-order screens.
#pragma once

#include <cstdint>

// Sets drawWindow to the map window and derives the map's centre, radius and square.
void setMapWindow(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
