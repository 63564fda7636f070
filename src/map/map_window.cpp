/*
 * Stores the map window and derives the centre and radius from which prepareMapView, run
 * afterwards, computes origin and visible area.
 */
#include "map/map_window.h"

#include <cmath>

#include "runtime/device_state.h"

void setMapWindow(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    device.display.drawWindow = {x0, y0, x1, y1};
    MapState& map = device.map;
    map.window = {x0, y0, x1, y1};
    map.centreX = x0 + (x1 - x0) / 2;
    map.centreY = y0 + (y1 - y0) / 2;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // Half the diagonal plus 5 covers the window's corners at any heading: 240 by 320 gives 205.
    map.radius = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) * 0.5 + 5);
    map.square = {map.centreX - map.radius, map.centreY - map.radius, map.centreX + map.radius,
                  map.centreY + map.radius};
}
