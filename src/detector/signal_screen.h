// The Signal screen: the selected band's correlation trace over delay, in dB.
#pragma once

#include <cstdint>

void drawSignalScreen();
void drawSignalAxes();
// n samples as 200 bucket maxima in dB (calibration added), one per pixel column.
void drawTracePlot(int32_t n, const int32_t* samples, double calibration, uint8_t colour);
void drawPeakMarker();
