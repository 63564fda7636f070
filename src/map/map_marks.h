// What the map draws over its streets: the track, the position icon, flags, the north arrow.
#pragma once

#include <cstdint>

// A pixel of a mark, drawn only inside the map window.
void plotInMapWindow(int32_t x, int32_t y, uint8_t colour);
// The 16 x 16 arrowhead of the instrument's own position, centred on (x, y).
void drawPositionIcon(int32_t x, int32_t y);
// A flag standing on screen point (x, y).
void drawFlag(int32_t x, int32_t y, uint8_t colour);
// The compass needle in the window's upper right corner, blue half to the north.
void drawNorthArrow();
// Every logged entry in the visible area as a dot, the newest as the position icon.
void drawTrack();
