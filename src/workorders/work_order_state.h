// Work orders, server connection notices and the detector's map display.
#pragma once

#include <cstdint>

struct WorkOrderState {
    uint8_t reserved;  // placeholder until the first field arrives
};
