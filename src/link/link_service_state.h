// The PC link: listener, connection, request buffer and open transfer file.
#pragma once

#include <cstdint>

struct LinkServiceState {
    uint8_t reserved;  // placeholder until the first field arrives
};
