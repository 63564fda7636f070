// The demonstration's one random generator: uniform integers 0..32767, the same sequence on
// every run. A 32-bit linear congruential generator (multiplier 1664525, increment 1013904223,
// the full-period pair for modulus 2^32). Its low bits are weak, so a draw is bits 16..30 of
// the new state: 15 bits, 0..32767.
#pragma once

#include <cstdint>

#include "runtime/device_state.h"
#include "runtime/world_state.h"

inline constexpr uint32_t kDemoRandomMultiplier = 1664525u;
inline constexpr uint32_t kDemoRandomIncrement = 1013904223u;

// The state after one more draw.
constexpr uint32_t demoRandomStep(uint32_t state) {
    return state * kDemoRandomMultiplier + kDemoRandomIncrement;
}

// The draw a state stands for, the state being the one its draw left.
constexpr int32_t demoRandomDraw(uint32_t state) {
    return static_cast<int32_t>((state >> 16) & 0x7FFFu);
}

// `draws` steps of the generator at once: the state `draws` draws on is
// state * multiplier + increment, so that lanes `draws` apart step independently.
struct DemoRandomLeap {
    uint32_t multiplier;
    uint32_t increment;
};

constexpr DemoRandomLeap demoRandomLeap(int draws) {
    DemoRandomLeap leap{1u, 0u};
    for (int i = 0; i < draws; ++i) {
        leap.multiplier *= kDemoRandomMultiplier;
        leap.increment = leap.increment * kDemoRandomMultiplier + kDemoRandomIncrement;
    }
    return leap;
}

// Program start: the generator gets its fixed seed; nothing reseeds it afterwards.
void seedDemoRandom();

// The next draw, 0..32767.
inline int32_t demoRandom() {
    uint32_t& s = device.world.randomState;
    s = demoRandomStep(s);
    return demoRandomDraw(s);
}
