// The two pilot carriers of the AERO and MID bands, from the pilot channel and code.
#pragma once

#include <cstdint>

struct PilotPair {
    int32_t f1KHz;
    int32_t f2KHz;
};

// Band 0 (AERO) or 1 (MID): the carriers 2995 or 3005 kHz either side of the pilot channel.
PilotPair pilotFrequencies(int32_t band);
