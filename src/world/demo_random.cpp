// A 32-bit linear congruential generator (multiplier 1664525, increment 1013904223, the
// full-period pair for modulus 2^32). Its low bits are weak, so a draw is bits 16..30 of the
// new state: 15 bits, 0..32767.
#include "world/demo_random.h"

#include "runtime/device_state.h"

void seedDemoRandom() {
    device.world.randomState = kDemoRandomSeed;
}

int32_t demoRandom() {
    uint32_t& s = device.world.randomState;
    s = s * 1664525u + 1013904223u;
    return static_cast<int32_t>((s >> 16) & 0x7FFFu);
}
