// The detector's measurement screens: Level, Signal, Graph, the exit question and the one
// operation that draws whichever of them is shown.
#pragma once

#include <cstdint>

extern const char* const kBandNames[3];
extern const uint8_t kBandColours[3];

// The screen displayType selects: 0 Level, 1 Signal, 3 Map display, 2 Graph.
void drawDetectorScreen();
void drawLevelScreen();
void drawSignalScreen();
void drawLevelHistory();
// Drawn over the current screen; sets exitQuestionOpen.
void drawExitQuestion();

void drawSignalAxes();
void drawHistoryAxes();
// n samples as 200 bucket maxima in dB (calibration added), one per pixel column.
void drawTracePlot(int32_t n, const int32_t* samples, double calibration, uint8_t colour);
void drawPeakMarker();

// Pieces the screens share.
const char* detectorChannelName(int32_t band);
// "ISM-On" in green or "ISM-Off" in red at (x, y).
void drawIsmState(int32_t x, int32_t y);
const char* ismKeyText();
// The signal icon (when asked), then the LTE, time and date boxes of the bottom strip.
void drawDetectorStatusStrip(bool withSignalIcon);
