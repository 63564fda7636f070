// The engine reads a QAM level as calibration + 10 log10(peak sample) and an OFDM level as
// calibration + 10 log10(peak power), both in dBmV/m, and shows 10^(level / 20) x 1000 uV/m:
// so a field E needs a raw value of 10^((20 log10(E / 1000) - calibration) / 10). The noise
// is the same sum with the receiver's noise field. The scanner reads a channel as
// 10 log10(raw) + its offset, plus the front end's correction above -40 dBmV, plus 10 dB per
// reference-level step; its raw power is that run backwards too.
#include "world/scenario_receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "runtime/device_state.h"
#include "runtime/level_correction.h"

namespace {

constexpr double kRawMax = std::numeric_limits<int32_t>::max();
// The peak's lobe is drawn 40 samples (4 us) either side; beyond, the side lobes are below
// the receiver's noise for any level the receiver takes without clipping.
constexpr int32_t kLobeSamples = 40;
// Trace sample k stands for k x 0.1 us, and the engine takes 5 us off the delay it measures.
constexpr double kSamplesPerUs = 10.0;
constexpr double kEngineDelayOffsetUs = 5.0;
// The OFDM pair: positions 2097 and 2055 stand for no delay, one sample for 10^10 / 2^22 ns.
constexpr int32_t kOfdmFirstAtZero = 2097;
constexpr int32_t kOfdmPairSpacing = 42;
constexpr double kOfdmNsPerSample = 2384.185791015625;
// The scanner's front-end correction applies only above -40 dBmV.
constexpr double kCorrectionFloorDbmv = -40.0;
constexpr double kDbuvPerDbmv = 60.0;

double levelDbOfField(double fieldUvPerM) {
    return 20.0 * std::log10(fieldUvPerM / 1000.0);
}

// The smallest raw value whose 10 log10 reaches `db`, within 1 .. 2^31 - 1.
int32_t rawOfDb(double db) {
    const double v = std::ceil(std::pow(10.0, db / 10.0));
    if (!(v >= 1)) return 1;
    if (v >= kRawMax) return static_cast<int32_t>(kRawMax);
    return static_cast<int32_t>(v);
}

double squaredSinc(double samplesFromCentre) {
    // The demonstration's lobe: sinc(4 pi t) in us, five samples wide between its zeros.
    const double u = 4.0 * std::numbers::pi * samplesFromCentre / kSamplesPerUs;
    if (u == 0) return 1.0;
    const double s = std::sin(u) / u;
    return s * s;
}

}  // namespace

void qamBandsOfTraces(int (&band)[2]) {
    const DetectorState& d = device.detector;
    band[0] = band[1] = -1;
    if (d.qamBandCount == 3) {
        band[0] = 0;
        band[1] = d.alternationFlag == 1 ? 2 : 1;
        return;
    }
    int t = 0;
    for (int b = 0; b < 3 && t < 2; ++b) {
        if (d.activeBandMode[b] == 1) band[t++] = b;
    }
    if (d.qamBandCount < 2) band[1] = -1;
}

int32_t rawValueOfField(double fieldUvPerM, double calibrationDb) {
    return rawOfDb(levelDbOfField(fieldUvPerM) - calibrationDb);
}

double traceSampleOfDelay(double delayUs) {
    const double us = std::clamp(delayUs, kTraceDelayMinUs, kTraceDelayMaxUs);
    return (us + kEngineDelayOffsetUs) * kSamplesPerUs;
}

void writeScenarioTrace(int32_t* trace, int32_t noise, int32_t peak, double delayUs, bool leak) {
    std::fill(trace, trace + kTraceSamples, noise);
    if (!leak || peak <= noise) return;
    const double centre = traceSampleOfDelay(delayUs);
    const auto top = static_cast<int32_t>(std::lround(centre));
    const double scale = (static_cast<double>(peak) - noise) / squaredSinc(top - centre);
    for (int32_t k = top - kLobeSamples; k <= top + kLobeSamples; ++k) {
        if (k < 0 || k >= kTraceSamples) continue;
        const double v = k == top ? peak : noise + scale * squaredSinc(k - centre);
        trace[k] = static_cast<int32_t>(std::min(v, kRawMax));
    }
}

void writeScenarioReceiver(const BandLock (&locks)[3]) {
    DetectorState& d = device.detector;
    int band[2];
    qamBandsOfTraces(band);
    int32_t* traces[2] = {d.trace1, d.trace2};
    for (int t = 0; t < 2; ++t) {
        // A trace no band reads carries the noise of the band the other one feeds.
        const int b = band[t] >= 0 ? band[t] : (band[0] >= 0 ? band[0] : 0);
        const int32_t noise = rawValueOfField(kReceiverNoiseUvPerM, d.qamCalibration[b]);
        const BandLock& lock = locks[b];
        const bool leak = band[t] >= 0 && lock.leak >= 0;
        writeScenarioTrace(traces[t], noise, rawValueOfField(lock.fieldUvPerM, d.qamCalibration[b]),
                           lock.delayUs, leak);
    }
    for (int b = 0; b < 3; ++b) {
        const BandLock& lock = locks[b];
        const int32_t noise = rawValueOfField(kReceiverNoiseUvPerM, d.ofdmCalibration[b]);
        const int32_t power =
            lock.leak >= 0 ? rawValueOfField(lock.fieldUvPerM, d.ofdmCalibration[b]) : noise;
        const double ns = std::max(lock.delayUs, 0.0) * 1000.0;
        const auto first =
            kOfdmFirstAtZero + static_cast<int32_t>(std::lround(ns / kOfdmNsPerSample));
        for (int j = 0; j < 2; ++j) {
            d.peakPower[b][j] = power;
            d.peakNoise[b][j] = noise;
        }
        d.peakPosition[b][0] = first;
        d.peakPosition[b][1] = first - kOfdmPairSpacing;
    }
}

void writeScenarioScannerPowers(const ScenarioScanner& scanner) {
    int32_t* rawPower = device.detector.trace1;
    const double offset = device.scanner.levelOffsetDb;
    const double reference = 10.0 * device.settings.scanRefLevel;
    const int32_t count = std::clamp(device.files.channelCount, int32_t{0}, int32_t{kMaxChannels});
    for (int32_t i = 0; i < count; ++i) {
        const double dbuv = std::max(scanner.carrierDbuv[i], scanner.noiseFloorDbuv[i]);
        // The level the scanner shows less its reference step: the reading before any
        // correction is this, less the front end's correction where the reading is a signal.
        const double shown = dbuv - kDbuvPerDbmv - reference;
        double reading = shown - levelCorrectionDb(i);
        if (!(reading > kCorrectionFloorDbmv)) reading = std::min(shown, kCorrectionFloorDbmv);
        rawPower[i] = rawOfDb(reading - offset);
    }
}
