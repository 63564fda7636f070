// Band slots 0 AERO, 1 MID, 2 LTE. A pilot's lower carrier sits 3 MHz below its channel,
// 5 kHz up for codes 0 and 2 and 5 kHz down for codes 1 and 3.
#include "detector/band_setup.h"

#include <algorithm>

#include "runtime/device_state.h"

namespace {

int32_t planFrequency(int channel) {
    if (channel >= kMaxChannels) return 0;
    return device.files.channelFreq[channel];
}

uint8_t bandChannel(const SettingsBlock& s, int b) {
    switch (s.bandMode[b]) {
        case 2:
            return s.ofdmChannel[b];
        case 3:
            return s.pilotChannel[b];
        default:
            return s.qamChannel[b];
    }
}

}  // namespace

int32_t firstCarrierHz(int b) {
    const SettingsBlock& s = device.settings;
    if (s.bandMode[b] == 2) return s.ofdmHarmonic1Hz[b];
    if (s.bandMode[b] != 3) return 0;
    // The LTE slot has no pilot code; it never runs a pilot.
    const uint8_t code = b < 2 ? s.pilotCode[b] : 0;
    const int32_t shift = (code == 1 || code == 3) ? -5 : 5;
    // A carrier above 2.147 GHz (a plan file's odd channel) is held at the int32 end.
    const int64_t hz = (int64_t{planFrequency(s.pilotChannel[b])} - 3000 + shift) * 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(hz, INT32_MIN, INT32_MAX));
}

void setUpBands() {
    DetectorState& d = device.detector;
    const SettingsBlock& s = device.settings;
    d.qamBandCount = 0;
    d.ofdmBandCount = 0;
    bool selected = false;
    for (int b = 0; b < 3; ++b) {
        d.activeBandMode[b] = s.bandMode[b];
        d.activeBandChannel[b] = bandChannel(s, b);
        if (s.bandMode[b] == 1) ++d.qamBandCount;
        if (s.bandMode[b] == 2 || s.bandMode[b] == 3) ++d.ofdmBandCount;
        if (s.bandMode[b] != 0 && !selected) {
            d.selectedBand = static_cast<uint8_t>(b);
            selected = true;
        }
        d.bandFreqHz[b] = firstCarrierHz(b);
        d.detectionThreshold[b] = -60.0;
    }
    d.qamResult = clearedDetectorResult();
    d.ofdmResult = clearedDetectorResult();
}
