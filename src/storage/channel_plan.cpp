// The channel plan of the selected TV standard: "serv/NTSC", "serv/PAL_BG", "serv/PAL_DK".
#include "storage/channel_plan.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/byte_order.h"
#include "runtime/device_state.h"
#include "storage/file_io.h"

namespace {

constexpr size_t kChannelRecordSize = 8;  // 3 name bytes, int32 kHz, one ignored byte

struct PlanFile {
    const char* path;
    int32_t offsetKHz;  // from the file's carrier to the channel's centre
};

constexpr PlanFile kPlanFiles[] = {
    {"serv/NTSC", 1750},
    {"serv/PAL_BG", 2750},
    {"serv/PAL_DK", 2750},
};

int32_t saturate32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Index of the first channel from `start` on at or above `kHz`; the count when none is.
uint8_t firstAtOrAbove(int32_t start, int32_t kHz) {
    const FileState& f = device.files;
    int32_t i = start;
    while (i < f.channelCount && f.channelFreq[i] < kHz) ++i;
    return static_cast<uint8_t>(i);
}

// The count, the scanner's item counts and both boundaries always describe the channels
// actually filled, even when the file ends early.
void settlePlan(int32_t filled) {
    FileState& f = device.files;
    f.channelCount = filled;
    f.scanMenuItemCounts[1] = filled;
    f.scanMenuItemCounts[2] = filled;
    f.scanMenuItemCounts[4] = filled;
    f.firstIndex200 = firstAtOrAbove(0, 200000);
    f.firstIndex650 = firstAtOrAbove(f.firstIndex200, 650000);
}

}  // namespace

int32_t loadChannelPlan() {
    uint8_t standard = device.settings.tvStandard;
    if (standard >= sizeof kPlanFiles / sizeof kPlanFiles[0]) return 0;  // no plan to load
    const PlanFile& plan = kPlanFiles[standard];

    std::vector<uint8_t> bytes;
    if (!readFileWhole(plan.path, bytes, 4 + kMaxChannels * kChannelRecordSize)) return 0;
    ByteReader in{bytes.data(), bytes.size(), 0};
    int32_t n;
    if (!in.i32(n)) return 0;
    int32_t wanted = n < 0 ? 0 : (n > kMaxChannels ? kMaxChannels : n);

    FileState& f = device.files;
    int32_t filled = 0;
    for (; filled < wanted; ++filled) {
        uint8_t name[3];
        int32_t raw;
        uint8_t ignored;
        if (!in.bytes(name, sizeof name) || !in.i32(raw) || !in.u8(ignored)) {
            settlePlan(filled);
            return 0;
        }
        int64_t kHz = static_cast<int64_t>(raw) + plan.offsetKHz;
        int64_t mhz = kHz / 1000;  // whole MHz, truncated towards zero
        size_t nameLength = 0;
        while (nameLength < sizeof name && name[nameLength] != 0) ++nameLength;
        char* text = f.channelName[filled];
        std::memset(text, 0, sizeof f.channelName[filled]);
        std::memcpy(text, name, nameLength);
        std::snprintf(text + nameLength, sizeof f.channelName[filled] - nameLength, "/%lld~MHz",
                      static_cast<long long>(mhz));
        f.channelFreq[filled] = saturate32(mhz * 1000);
    }
    settlePlan(filled);
    return 1;
}
