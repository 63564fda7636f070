// The scanner's levels over the plan: every channel measured with the one-channel formula,
// the max hold over them, the span's weakest channel and the list view's texts.
#include "scanner/scanner_levels.h"

#include <cmath>
#include <cstdio>

#include "measurement/channel_level.h"
#include "runtime/device_state.h"

namespace {

constexpr float kNoSignal = -90.0f;
constexpr float kTextFloor = -45.0f;

int planCount() {
    const int32_t n = device.files.channelCount;
    if (n < 0) return 0;
    return n > kMaxChannels ? kMaxChannels : n;
}

}  // namespace

void measureLevels() {
    const int n = planCount();
    for (int i = 0; i < n; ++i) device.scanner.level[i] = channelLevel(i);
}

void mergeMaxHold() {
    ScannerState& s = device.scanner;
    for (int i = 0; i < kMaxChannels; ++i) {
        if (s.level[i] > s.maxHoldLevel[i]) s.maxHoldLevel[i] = s.level[i];
    }
}

void resetMaxHold() {
    for (float& m : device.scanner.maxHoldLevel) m = kNoSignal;
}

int spanLast() {
    const int last = device.settings.scanMaxChannel;
    const int n = planCount();
    return last < n ? last : n - 1;
}

double spanMinimum(const float* levels) {
    const int first = device.settings.scanMinChannel;
    const int last = spanLast();
    if (first > last) return kNoSignal;
    double low = levels[first];
    for (int i = first + 1; i <= last; ++i) {
        if (levels[i] < low) low = levels[i];
    }
    return low;
}

const float* shownLevels() {
    const ScannerState& s = device.scanner;
    return s.scanMaxHold == 1 ? s.maxHoldLevel : s.level;
}

void formatLevelText(float level, char* out, int size) {
    if (level < kTextFloor) level = kTextFloor;
    const double v = level;
    const double whole = std::trunc(v);
    const int digit = static_cast<int>(std::fabs(v - whole) * 10.0);
    // Between -1 and 0 the integer part is 0, but the minus sign stays in front of it.
    const char* sign = (v < 0.0 && whole == 0.0) ? "-" : "";
    std::snprintf(out, static_cast<size_t>(size), " %s%d.%d dBmV", sign, static_cast<int>(whole),
                  digit);
}

void formatLevelTexts() {
    const float* shown = shownLevels();
    for (int i = device.settings.scanMinChannel; i <= spanLast(); ++i) {
        formatLevelText(shown[i], device.files.levelText[i], sizeof device.files.levelText[i]);
    }
}
