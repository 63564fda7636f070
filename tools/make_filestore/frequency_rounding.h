// The detector's snapping of a channel frequency to the frequencies it compares with.
#pragma once

#include <cstdint>

// The nearest multiple of 10 MHz, moved 3 MHz towards the channel when it lies between 1.5
// and 3 MHz away, else the nearest whole MHz; computed in the instrument's exact precision
// so that the store's band channels land where the detector will look for them.
int32_t roundChannelFrequency(int32_t kHz);
