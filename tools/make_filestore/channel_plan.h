// The channel plans "serv/NTSC", "serv/PAL_BG" and "serv/PAL_DK" from their text tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlanChannel {
    std::string name;   // at most 3 characters
    int32_t visualKHz;  // the visual carrier, as the file stores it
};

struct ChannelPlan {
    std::vector<PlanChannel> channels;
    int32_t offsetKHz;  // what the loader adds to reach the channel centre
};

// One TV standard: its table in data/, its file in the store and the loader's offset.
struct PlanStandard {
    const char* source;
    const char* output;
    int32_t offsetKHz;
};

inline constexpr int kStandardCount = 3;
// Indexed by tvStandard: 0 NTSC, 1 PAL B/G, 2 PAL D/K.
extern const PlanStandard kPlanStandards[kStandardCount];

// Reads a table of "name  MHz" lines and "first..last  MHz  step MHz" runs, and checks what
// the instrument relies on: names of 1..3 characters, strictly ascending frequencies, at most
// 150 channels and a plan that reaches 200 and 650 MHz.
bool readChannelPlan(const std::string& path, int32_t offsetKHz, ChannelPlan& plan);
// int32 count, then 8 bytes per channel: 3 name bytes, int32 kHz, one unused byte.
std::vector<uint8_t> encodeChannelPlan(const ChannelPlan& plan);
// The frequency the loader gives channel `index`: the centre, cut to whole MHz.
int32_t loadedFrequencyKHz(const ChannelPlan& plan, size_t index);
