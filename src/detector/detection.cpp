// The detection engine. Levels are in dBmV/m throughout; a field strength in 0.1 uV/m is
// 10^(level / 20) x 10000, because 0 dBmV/m is 1000 uV/m.
#include "detector/detection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "detector/delay_estimate.h"
#include "detector/detector_keys.h"
#include "detector/level_screen.h"
#include "detector/map_display_keys.h"
#include "runtime/device_state.h"
#include "runtime/platform.h"
#include "runtime/screen_states.h"

const double kLeakThresholdDb[kLeakThresholdCount] = {-60, -54, -46, -40, -34, -26,
                                                      -20, -14, -6,  0,   1000};

namespace {

constexpr int32_t kTailSamples = 100;
constexpr int32_t kFloorBlock = 200;
constexpr int32_t kFloorBlocks = kTraceSamples / kFloorBlock;
constexpr int32_t kPeakGuard = 100;  // samples on either side of the peak the floor skips
constexpr double kLevelNone = -90;
constexpr double kNoiseFloorMin = -80;
constexpr double kOfdmPowerNone = -100;
// Delay per sample of the OFDM peak positions: -10^10 / 2^22 ns.
constexpr double kOfdmNsPerSample = -2384.185791015625;
constexpr int32_t kOfdmPairSpacing = 42;
constexpr int32_t kOfdmPairTolerance = 5;
constexpr int32_t kStillMetres = 15;
constexpr int32_t kStillSeconds = 30;

DetectorState& det() {
    return device.detector;
}

// Clock of the host written into the fix and the displayed clock; the LTE byte stays.
void stampHostClock() {
    const UtcTime t = platform().utcNow();
    FixClock& c = det().fix.clock;
    c.year = static_cast<uint16_t>(t.year);
    c.month = static_cast<uint8_t>(t.month);
    c.day = static_cast<uint8_t>(t.day);
    c.hour = static_cast<uint8_t>(t.hour);
    c.minute = static_cast<uint8_t>(t.minute);
    c.second = static_cast<uint8_t>(t.second);
    det().displayClock = c;
}

void copyFixDateTime(FixClock& to) {
    const FixClock& from = det().fix.clock;
    to.year = from.year;
    to.month = from.month;
    to.day = from.day;
    to.hour = from.hour;
    to.minute = from.minute;
    to.second = from.second;
}

// The entry at trackPos receives `result` and where and when the fix was taken.
void logDetectorPoint(const DetectorResult& result) {
    MapState& map = device.map;
    if (map.trackPos < 0 || map.trackPos >= kTrackLogEntries) map.trackPos = 0;
    const GpsFix& fix = det().fix;
    TrackEntry& e = map.trackLog[map.trackPos];
    e.result = result;
    e.x = fix.x;
    e.y = fix.y;
    e.latitude = fix.latitude;
    e.longitude = fix.longitude;
    e.clock = fix.clock;
    if (++map.trackPos >= kTrackLogEntries) {
        map.trackPos = 0;
        map.trackWrapped = 1;
    }
}

int32_t secondsOfDay(const FixClock& c) {
    return (c.hour * 60 + c.minute) * 60 + c.second;
}

double thresholdOf(uint8_t index) {
    return index < kLeakThresholdCount ? kLeakThresholdDb[index] : kLeakThresholdDb[10];
}

// A level as the result's whole dBmV/m, truncated toward zero. A calibration from a settings
// file that nothing checked (a pilot level of -32768, say) can put it beyond the 16 bits: it
// stops at their ends instead of wrapping.
int16_t wholeLevelDb(double level) {
    const double t = std::trunc(level);
    if (!(t > INT16_MIN)) return INT16_MIN;
    if (!(t < INT16_MAX)) return INT16_MAX;
    return static_cast<int16_t>(t);
}

// The field strength of a level in 0.1 uV/m, whole, before it is kept in 16 bits.
double fieldStrengthOf(double levelDb) {
    return std::trunc(std::pow(10.0, levelDb * 0.05) * 10000);
}

bool isIntegerFieldStrength(double v) {
    return std::fabs(v) < 9.0e18;  // NaN included
}

// A level is a signal's only where the result keeps it as it is: a number whose whole dBmV/m
// fit the 16 bits and whose field strength is an integer at all. What a calibration that
// nothing checked makes of a peak (a coefficient of 3e38, 0 or NaN, a pilot level of -32768)
// would be held at an end of its type, a leak at 0.0 uV/m: that is no signal.
bool isSignalLevel(double level) {
    if (!std::isfinite(level)) return false;
    const double t = std::trunc(level);
    return t > INT16_MIN && t < INT16_MAX && isIntegerFieldStrength(fieldStrengthOf(level));
}

double levelOrFloor(double level) {
    return isSignalLevel(level) ? level : kLevelNone;
}

}  // namespace

uint16_t fieldStrength16(double levelDb) {
    const double v = fieldStrengthOf(levelDb);
    // Only the low 16 bits are kept; a value beyond any integer (or NaN) keeps none.
    if (!isIntegerFieldStrength(v)) return 0;
    return static_cast<uint16_t>(static_cast<int64_t>(v));
}

void measureQamBand(int32_t band, const int32_t* trace) {
    DetectorState& d = det();
    std::memcpy(d.bandTrace[band], trace, sizeof d.bandTrace[band]);
    // The peak is the first sample of the largest value: the largest found first, in eight
    // lanes without a branch, then where it first stands.
    constexpr int32_t kLanes = 8;
    static_assert(kTraceSamples % kLanes == 0);
    int32_t lanes[kLanes];
    std::copy(trace, trace + kLanes, lanes);
    for (int32_t k = kLanes; k < kTraceSamples; k += kLanes) {
        for (int32_t j = 0; j < kLanes; ++j) lanes[j] = std::max(lanes[j], trace[k + j]);
    }
    const int32_t largest = *std::max_element(lanes, lanes + kLanes);
    int32_t p = 0;
    while (trace[p] != largest) ++p;
    d.peakIndex[band] = p;
    const int32_t x = trace[p];
    const double level =
        x < 1 ? kLevelNone : levelOrFloor(d.qamCalibration[band] + 10 * std::log10(x));
    const double truncated = std::trunc(level);
    d.qamResult.levelDb[band] = wholeLevelDb(level);

    int64_t tail = 0;
    for (int32_t k = kTraceSamples - kTailSamples; k < kTraceSamples; ++k) tail += trace[k];
    const double mean = static_cast<double>(tail) * 0.01;
    const double offset = device.settings.detectorLevelOffset;
    double noise = 10 * std::log10(mean) + d.qamCalibration[band] + offset;
    // A zero or negative tail too, and a noise that is no signal's level.
    if (!(noise >= kNoiseFloorMin) || !isSignalLevel(noise - offset)) noise = kNoiseFloorMin;
    d.detectionThreshold[band] = noise;
    d.noiseField[band] = fieldStrength16(noise - offset);

    const bool leak = truncated > noise && (device.demoMode == 1 || isFloorFlat(p, trace));
    if (leak) {
        d.qamResult.bandState[band] = 2;
        const double delayUs = estimateDelay(p, trace);
        const auto ns = static_cast<int32_t>(std::trunc((delayUs - 5.0) * 1000));
        d.bandDelay[band] = ns;
        d.qamResult.delayNs[band] = ns;
        d.levelField[band] = fieldStrength16(level);
    } else {
        d.qamResult.bandState[band] = 1;
        d.qamResult.levelDb[band] = static_cast<int16_t>(kLevelNone);
        d.bandDelay[band] = 0;
        d.qamResult.delayNs[band] = 0;
        d.levelField[band] = 0;
        d.peakIndex[band] = 0;
    }
}

bool isFloorFlat(int32_t p, const int32_t* trace) {
    float largest = 0;
    float smallest = 0;
    bool any = false;
    for (int32_t block = 0; block < kFloorBlocks; ++block) {
        long double sum = 0;
        int32_t count = 0;
        for (int32_t k = block * kFloorBlock; k < (block + 1) * kFloorBlock; ++k) {
            if (std::abs(p - k) <= kPeakGuard) continue;
            sum += trace[k];
            ++count;
        }
        if (count == 0) continue;  // the block lies wholly beside the peak
        const auto average = static_cast<float>(sum / count);
        if (!any || average > largest) largest = average;
        if (!any || average < smallest) smallest = average;
        any = true;
    }
    // All averages 0 give an undefined ratio, which does not fail the test.
    return !(largest / smallest > 10);
}

void runQamDetection() {
    DetectorState& d = det();
    switch (d.qamBandCount) {
        case 1:
            for (int32_t b = 0; b < 3; ++b) {
                if (d.activeBandMode[b] == 1) {
                    measureQamBand(b, d.trace1);
                    break;
                }
            }
            break;
        case 2: {
            const int32_t* trace = d.trace1;
            for (int32_t b = 0; b < 3; ++b) {
                if (d.activeBandMode[b] != 1) continue;
                measureQamBand(b, trace);
                trace = d.trace2;
            }
            break;
        }
        case 3:
            measureQamBand(0, d.trace1);
            measureQamBand(d.alternationFlag == 1 ? 2 : 1, d.trace2);
            break;
        default:
            break;
    }
}

void measureOfdmBand(int32_t band, const int32_t* peakPower, const int32_t* peakNoise,
                     const int32_t* peakPosition) {
    DetectorState& d = det();
    const int32_t strongest = peakPower[0] > peakPower[1] ? peakPower[0] : peakPower[1];
    const double measured =
        (strongest > 0 ? 10 * std::log10(strongest) : kOfdmPowerNone) + d.ofdmCalibration[band];
    const bool signal = isSignalLevel(measured);
    const double level = signal ? measured : kLevelNone;
    d.levelField[band] = fieldStrength16(level);

    // Wide sums: two receiver powers near full scale must not wrap.
    const double noise = (static_cast<double>(peakNoise[0]) + peakNoise[1]) * 0.5;
    const double noiseDb = noise > 0 ? 10 * std::log10(noise) : kOfdmPowerNone;
    d.noiseField[band] = fieldStrength16(noiseDb + d.ofdmCalibration[band]);

    const int64_t spacing = int64_t{peakPosition[0]} - peakPosition[1] - kOfdmPairSpacing;
    // A pair without any power is no leak, whatever its noise and spacing say.
    const bool detected =
        signal &&
        !(strongest <= 0 || 10 * int64_t{peakNoise[0]} > peakPower[0] ||
          10 * int64_t{peakNoise[1]} > peakPower[1] || std::llabs(spacing) > kOfdmPairTolerance);
    if (detected) {
        const auto d0 =
            static_cast<int64_t>(-std::trunc((peakPosition[0] - 2097.0) * kOfdmNsPerSample));
        const auto d1 =
            static_cast<int64_t>(-std::trunc((peakPosition[1] - 2055.0) * kOfdmNsPerSample));
        d.ofdmResult.bandState[band] = 2;
        d.ofdmResult.levelDb[band] = wholeLevelDb(level);
        d.ofdmResult.delayNs[band] = static_cast<int32_t>((d0 + d1) / 2);
    } else {
        d.ofdmResult.bandState[band] = 1;
        d.ofdmResult.levelDb[band] = static_cast<int16_t>(kLevelNone);
        d.ofdmResult.delayNs[band] = 0;
        d.levelField[band] = 0;
    }
}

void runOfdmDetection() {
    DetectorState& d = det();
    // The settings offer Pilot on AERO, OFDM or Pilot on MID and OFDM on LTE only.
    const uint8_t* mode = d.activeBandMode;
    const bool measured[3] = {mode[0] == 3, mode[1] == 2 || mode[1] == 3, mode[2] == 2};
    for (int32_t b = 0; b < 3; ++b) {
        if (measured[b]) measureOfdmBand(b, d.peakPower[b], d.peakNoise[b], d.peakPosition[b]);
    }
    if (device.gpsFix == 0) return;
    if (d.ofdmHistoryPos < 0 || d.ofdmHistoryPos >= kTrackLogEntries) d.ofdmHistoryPos = 0;
    for (int32_t b = 0; b < 3; ++b) d.ofdmHistory[d.ofdmHistoryPos][b] = d.ofdmResult.levelDb[b];
    if (++d.ofdmHistoryPos >= kTrackLogEntries) {
        d.ofdmHistoryPos = 0;
        d.ofdmHistoryWrapped = 1;
    }
}

HandlerResult alarmResult(HandlerResult base, const DetectorResult& result) {
    double best = kLevelNone;
    if (result.bandState[0] == 2 || result.bandState[1] == 2 || result.bandState[2] == 2) {
        for (int32_t b = 0; b < 3; ++b) {
            if (result.levelDb[b] > best) best = result.levelDb[b];
        }
    }
    if (best > thresholdOf(device.settings.leakHighLevel)) return base + ResultHighLevelAlarm;
    if (best > thresholdOf(device.settings.leakLowLevel)) return base + ResultLowLevelAlarm;
    return base;
}

HandlerResult detectorTick() {
    runQamDetection();
    stampHostClock();
    logDetectorPoint(det().qamResult);
    return alarmResult(0, det().qamResult);
}

HandlerResult detectorPositionTick() {
    if (det().qamBandCount == 0) copyFixDateTime(det().displayClock);
    logDetectorPoint(clearedDetectorResult());
    if (device.displayType == DisplayGraph) graphScreenKeys(EventGpsRefresh);
    if (device.displayType == DisplayMap) mapDisplayKeys(EventGpsRefresh);
    device.settings.reserved77 = isStandingStill() ? kStillFlagStanding : kStillFlagMoving;
    return ResultNone;
}

HandlerResult detectorSecondStep() {
    // An error screen of the server connection ends the measuring until the mode is left,
    // and it stays shown.
    if (device.workOrders.connectionErrorShown == 1) return ResultNone;
    runOfdmDetection();
    if (device.displayType == DisplayLevel && !levelTickFrameShown()) {
        levelScreenKeys(EventTickSecond);
    }
    return alarmResult(0, det().ofdmResult);
}

bool isStandingStill() {
    const MapState& map = device.map;
    const int32_t n = map.trackPos - 1;
    if (n < 1 || n >= kTrackLogEntries) return false;
    const TrackEntry& newest = map.trackLog[n];
    for (int32_t i = n - 1; i >= 1; --i) {
        const TrackEntry& e = map.trackLog[i];
        if (std::llabs(int64_t{newest.x} - e.x) > kStillMetres ||
            std::llabs(int64_t{newest.y} - e.y) > kStillMetres) {
            return false;
        }
        if (std::abs(secondsOfDay(newest.clock) - secondsOfDay(e.clock)) >= kStillSeconds) {
            return true;
        }
    }
    return false;
}
