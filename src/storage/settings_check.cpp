// The start-up repairs of the settings record, against the channel plan just loaded.
#include "storage/settings_check.h"

#include <cstdint>
#include <cstring>

#include "runtime/device_state.h"

namespace {

constexpr const char* kMacAddress = "1A:83:9C:16:56:02";
static_assert(sizeof(SettingsBlock::macAddressText) == 18, "17 characters and the zero");

// Highest valid channel index. An empty plan has none; channel fields then point at 0
// rather than at index 255, which every reader of the plan would overrun.
uint8_t lastChannel(int32_t count) {
    return count > 0 ? static_cast<uint8_t>(count - 1) : 0;
}

// AERO lives below 650 MHz, MID and LTE at or above 200 MHz. A plan that never reaches a
// boundary has it at channelCount, which is no channel: the repairs then stay on the last
// channel of the plan instead of pointing past it.
void repairChannels(uint8_t (&channel)[3], int32_t count, int32_t i200, int32_t i650) {
    if (channel[0] > i650 || channel[0] > count - 1) channel[0] = 0;
    uint8_t midFallback = i200 < count ? static_cast<uint8_t>(i200) : lastChannel(count);
    if (channel[1] < i200 || channel[1] > count - 1) channel[1] = midFallback;
    if (channel[2] < i200 || channel[2] > count - 1) channel[2] = lastChannel(count);
}

int32_t saturate32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Both harmonics of a band must lie within 3 MHz of its OFDM channel; otherwise they are
// placed 2.444445 MHz below and 2.555555 MHz above it.
void repairHarmonics(int band, int32_t count) {
    SettingsBlock& s = device.settings;
    int32_t index = s.ofdmChannel[band];
    if (index >= count || index >= kMaxChannels) return;  // no such channel to centre on
    int64_t f = device.files.channelFreq[index];
    int64_t lo = (f - 3000) * 1000;
    int64_t hi = (f + 3000) * 1000;
    int64_t h1 = s.ofdmHarmonic1Hz[band];
    int64_t h2 = s.ofdmHarmonic2Hz[band];
    if (h1 < lo || h1 > hi || h2 < lo || h2 > hi) {
        s.ofdmHarmonic1Hz[band] = saturate32(lo + 555555);
        s.ofdmHarmonic2Hz[band] = saturate32(lo + 555555 + 5000000);
    }
}

void zeroAboveOne(uint8_t& v) {
    if (v > 1) v = 0;
}

}  // namespace

void checkSettingsBands() {
    SettingsBlock& s = device.settings;
    const FileState& f = device.files;
    int32_t count = f.channelCount;
    int32_t i200 = f.firstIndex200;
    int32_t i650 = f.firstIndex650;

    if (s.bandMode[0] >= 4 || s.bandMode[0] == 2) s.bandMode[0] = 1;  // AERO has no OFDM
    if (s.bandMode[1] >= 4) s.bandMode[1] = 1;
    if (s.bandMode[2] >= 3) s.bandMode[2] = 1;

    repairChannels(s.qamChannel, count, i200, i650);
    repairChannels(s.pilotChannel, count, i200, i650);
    repairChannels(s.ofdmChannel, count, i200, i650);

    repairHarmonics(1, count);
    repairHarmonics(2, count);

    for (int band = 0; band < 2; ++band) {
        if (s.pilotCode[band] > 3) s.pilotCode[band] = 0;
        if (s.pilotLevelDb[band] < -35 || s.pilotLevelDb[band] > -20) s.pilotLevelDb[band] = -30;
    }
}

void checkSettingsRest() {
    SettingsBlock& s = device.settings;
    int32_t count = device.files.channelCount;

    if (s.scanMaxChannel == 0 || s.scanMaxChannel >= count) s.scanMaxChannel = lastChannel(count);

    if (s.reserved136 < 133) s.reserved136 = 133;
    if (s.reserved136 > 999) s.reserved136 = 999;

    if (s.ismCarrierKHz == 0) s.ismCarrierKHz = 915000;
    if (s.ismCarrierKHz < 902500) s.ismCarrierKHz = 869850;
    if (s.ismCarrierKHz > 927500) s.ismCarrierKHz = 927500;

    s.autoCalibration = 0;

    // Written as "inside the range, else 1.0" so that a NaN from the file is repaired too.
    for (float& n : s.calibrationN) {
        if (!(n >= 0.1f && n <= 5.0f)) n = 1.0f;
    }

    s.reserved77 = kStillFlagMoving;
    s.reserved63 = 0;
    s.reserved65 = 0;
    if (!(s.reserved86 >= 135.0)) s.reserved86 = 135.0;  // NaN included
    if (s.reserved86 > 900.0) s.reserved86 = 900.0;

    s.detectorLevelOffset = 15;
    s.reserved66 = 15;
    s.reserved78 = 15;
    s.reserved68 = 2000;
    s.reserved64 = 1;
    s.reserved70 = 2;

    zeroAboveOne(s.gpsModule);
    zeroAboveOne(s.lteLevel);
    zeroAboveOne(s.lteSawBpf);
    zeroAboveOne(s.autostart);
    zeroAboveOne(s.autoDetProfile);
    zeroAboveOne(s.lteStandard);
    zeroAboveOne(s.buzzerType);
    zeroAboveOne(s.communicationAlarm);

    if (s.brightnessStep > 7) s.brightnessStep = 0;
    device.brightnessFactor = s.brightnessStep * 0.1 + 0.3;

    if (s.reserved138 < 10 || s.reserved138 > 25) s.reserved138 = 17;

    s.softwareVersion[0] = 6;
    s.softwareVersion[1] = 1;
    s.softwareVersion[2] = 8;

    std::memcpy(s.macAddressText, kMacAddress, sizeof s.macAddressText);
}

void checkSettings() {
    checkSettingsBands();
    checkSettingsRest();
}
