// Each band's offset joins the user's coefficient N of the band's frequency range, the
// antenna factor 20*log10(f in MHz), the channel's level correction and the range's offset,
// less the receiver's full scale. Everything is double precision.
#include "measurement/calibration.h"

#include <cmath>

#include "measurement/level_correction.h"
#include "runtime/device_state.h"

namespace {

constexpr double kRangeOffsetDb[3] = {13.3, -1.6, -3.9};

// Frequency range 0 below 200.5 MHz, 1 below 650.5 MHz, else 2.
int frequencyRange(int32_t kHz) {
    if (kHz < 200500) return 0;
    if (kHz < 650500) return 1;
    return 2;
}

// 20*log10(N) + 20*log10(f in MHz); a frequency below 1 kHz (an empty plan) counts as 1 kHz
// so that the offset stays a number.
double antennaTermDb(int32_t kHz, int range) {
    if (kHz < 1) kHz = 1;
    const double n = device.settings.calibrationN[range];
    return 20.0 * (std::log10(n) + std::log10(kHz * 0.001));
}

}  // namespace

double scannerLevelOffsetDb() {
    return 4.0 - 10.0 * std::log10(268435456.0);
}

void computeCalibration() {
    DetectorState& d = device.detector;
    const double fullScaleQam = 10.0 * std::log10(1073741824.0);  // 2^30
    for (int b = 0; b < 3; ++b) {
        const int j = frequencyRange(d.bandFreqKhz[b]);
        d.qamCalibration[b] = antennaTermDb(d.bandFreqKhz[b], j) +
                              levelCorrectionDb(d.activeBandChannel[b]) + kRangeOffsetDb[j] - 38.0 -
                              fullScaleQam - 32.0;
    }
    for (int b = 0; b < 3; ++b) {
        int32_t h = d.bandFreqHz[b] / 1000;
        if (h == 0) h = 1;
        const int j = frequencyRange(h);
        d.ofdmCalibration[b] = antennaTermDb(h, j) + levelCorrectionDb(d.activeBandChannel[b]) +
                               kRangeOffsetDb[j] - 63.0 - 80.0;
        // Only AERO and MID carry a pilot level; the LTE band never runs a pilot.
        if (device.settings.bandMode[b] == 3 && b < 2) {
            d.ofdmCalibration[b] = d.ofdmCalibration[b] - 20.0 - device.settings.pilotLevelDb[b];
        }
    }
    device.scanner.levelOffsetDb = scannerLevelOffsetDb();
}
