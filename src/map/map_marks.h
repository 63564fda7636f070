// What the map draws over its streets: the position icon, flags, the north arrow.
#pragma once

#include <cstdint>

#include "runtime/leak_record.h"

// A pixel of a mark, drawn only inside the map window.
void plotInMapWindow(int32_t x, int32_t y, uint8_t colour);
// The 16 x 16 arrowhead of the instrument's own position, centred on (x, y).
void drawPositionIcon(int32_t x, int32_t y);
// A flag standing on screen point (x, y).
void drawFlag(int32_t x, int32_t y, uint8_t colour);
// The compass needle in the window's upper right corner, blue half to the north.
void drawNorthArrow();
// Flags: every work order except the current leak (blue when closed, red when open), every
// sent leak (blue) and the current leak when it has a number or is new (magenta).
void drawLeakFlags(const LeakRecord* workOrders, int32_t workOrderCount,
                   const LeakRecord* sentLeaks, int32_t sentCount, const LeakRecord& currentLeak);
// One flag standing on map position (x, y), when that lies in the visible area.
void drawFlagAt(int32_t x, int32_t y, uint8_t colour);
