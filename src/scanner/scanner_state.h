// The Spectrum scanner's fields: span, marker, reference level, views and per-channel levels.
#pragma once

#include <cstdint>

struct ScannerState {
    uint8_t reserved;  // placeholder until the first field arrives
};
