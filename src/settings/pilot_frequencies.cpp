// Pilot codes 0..3 choose which side sits 5 kHz nearer the channel; any other code puts both
// 3 MHz away.
#include "settings/pilot_frequencies.h"

#include <algorithm>

#include "runtime/device_state.h"

namespace {

struct PilotOffsets {
    int32_t below;
    int32_t above;
};

constexpr PilotOffsets kOffsets[4] = {{2995, 3005}, {3005, 2995}, {2995, 2995}, {3005, 3005}};

// A plan file may put a channel at either end of the 32-bit range: the carrier beyond it
// stops there instead of wrapping to the other end.
int32_t heldKHz(int64_t kHz) {
    return static_cast<int32_t>(std::clamp<int64_t>(kHz, INT32_MIN, INT32_MAX));
}

}  // namespace

PilotPair pilotFrequencies(int32_t band) {
    const int32_t b = band == 1 ? 1 : 0;
    const FileState& f = device.files;
    const uint8_t channel = device.settings.pilotChannel[b];
    const int64_t a =
        channel < f.channelCount && channel < kMaxChannels ? f.channelFreq[channel] : 0;
    const uint8_t code = device.settings.pilotCode[b];
    const PilotOffsets o = code < 4 ? kOffsets[code] : PilotOffsets{3000, 3000};
    return {heldKHz(a - o.below), heldKHz(a + o.above)};
}
