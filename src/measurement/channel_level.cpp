// Raw receiver powers become dBmV with the calibration's offset (4 dB less the 2^28 full
// scale). The front end's correction only applies to real signals: a reading at or below
// -40 dBmV is noise and stays uncorrected.
#include "measurement/channel_level.h"

#include <cmath>

#include "measurement/level_correction.h"
#include "runtime/device_state.h"

namespace {

constexpr float kNoSignal = -90.0f;
constexpr double kCorrectionFloor = -40.0;

}  // namespace

float channelLevel(int i) {
    const int32_t raw = device.detector.trace1[i];
    // A negative power (only a PC could write one) reads as no signal rather than NaN.
    if (raw <= 0) return kNoSignal;
    double l = 10.0 * std::log10(static_cast<double>(raw)) + device.scanner.levelOffsetDb;
    if (l > kCorrectionFloor) l += levelCorrectionDb(i);
    l += 10.0 * device.settings.scanRefLevel;
    return static_cast<float>(l);
}
