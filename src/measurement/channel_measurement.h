// The scanner's single-channel measurement, as a PC asks for it over the service link.
#pragma once

#include <cstdint>

// The scanner's start state without drawing: mode 2, start screen, calibration computed
// (which sets the level offset).
void enterScannerState();

// Marks channel i, runs one receiver step and measures the channel with the scanner's
// formula; the level is stored in level[i] (channels of the plan's storage only) and returned.
float measureChannel(uint8_t channel);
