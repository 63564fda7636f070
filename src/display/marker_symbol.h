// The marker symbol shared by the scanner's bar graph and the detector's trace plot.
#pragma once

#include <cstdint>

inline constexpr int32_t kMarkerRowCount = 12;

// Draws the 8 x 12 cell x - 4 .. x + 3, y + 3 .. y + 14; pixels off the screen are skipped.
void drawMarkerSymbol(int32_t x, int32_t y);
