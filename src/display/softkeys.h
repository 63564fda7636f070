// The soft-key bar at the bottom, naming what KeyF1..KeyF4 do.
#pragma once

#include <cstdint>

// The fourth text " * " draws the brightness symbol (a sun) instead.
void drawSoftKeys(const char* t1, const char* t2, const char* t3, const char* t4);
