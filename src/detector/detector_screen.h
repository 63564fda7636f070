// What the detector's measurement screens share: band names and colours, the status strip,
// the exit question and the choice of screen by displayType.
#pragma once

#include <cstdint>

extern const char* const kBandNames[3];
extern const uint8_t kBandColours[3];

// The screen displayType selects: DisplayLevel, DisplaySignal, DisplayGraph, DisplayMap.
void drawDetectorScreen();
// Drawn over the current screen; sets exitQuestionOpen.
void drawExitQuestion();

const char* detectorChannelName(int32_t band);
// "ISM-On" in green or "ISM-Off" in red at (x, y).
void drawIsmState(int32_t x, int32_t y);
const char* ismKeyText();
// The signal icon (when asked), then the LTE, time and date boxes of the bottom strip.
void drawDetectorStatusStrip(bool withSignalIcon);
