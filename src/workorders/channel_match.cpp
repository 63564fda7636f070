// Channel matching against the rounded-frequency table, which every mode entry recomputes
// from the plan. A later matching channel wins, as the plan is searched in ascending order.
#include "workorders/channel_match.h"

#include "runtime/device_state.h"

int32_t lastChannelAtHz(int64_t hz) {
    if (hz == 0) return -1;
    int32_t count = device.files.channelCount;
    if (count > kMaxChannels) count = kMaxChannels;
    int32_t found = -1;
    for (int32_t j = 0; j < count; ++j) {
        if (int64_t{device.detector.roundedFreqKhz[j]} * 1000 == hz) found = j;
    }
    return found;
}

int32_t lastChannelAtKhz(int32_t kHz) {
    return lastChannelAtHz(int64_t{kHz} * 1000);
}
