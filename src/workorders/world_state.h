// The demonstration world: route, receiver data the simulation writes, the server's leaks.
#pragma once

#include <cstdint>

struct WorldState {
    uint8_t reserved;  // placeholder until the first field arrives
};
