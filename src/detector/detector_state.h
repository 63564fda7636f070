// The Leakage detector's fields: bands, calibration, traces, results and the track log.
#pragma once

#include <cstdint>

struct DetectorState {
    uint8_t reserved;  // placeholder until the first field arrives
};
