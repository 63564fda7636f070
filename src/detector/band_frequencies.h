// Channel frequencies snapped to the frequencies the detector compares and calibrates with.
#pragma once

#include <cstdint>

// The nearest multiple of 10 MHz, moved 3 MHz towards the channel when it lies between 1.5
// and 3 MHz away, else the nearest whole MHz (kHz in, kHz out).
int32_t roundChannelFrequency(int32_t kHz);

// Fills the rounded-frequency table for every channel of the plan.
void roundPlanFrequencies();

// Rounded frequency of each detector band's channel, whatever the band's mode.
void computeBandFrequencies();
