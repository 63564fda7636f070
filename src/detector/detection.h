// The detection engine: per-band measurement of the correlation traces and peak pairs, the
// once-a-second steps of the measurement screens, the track log and the level alarm.
#pragma once

#include <cstdint>

#include "runtime/detector_result.h"
#include "runtime/key_codes.h"

// Levels in dBmV/m of the eleven alarm thresholds; the last one is "off".
inline constexpr int kLeakThresholdCount = 11;
extern const double kLeakThresholdDb[kLeakThresholdCount];

// Field strength in 0.1 uV/m of a level in dB(uV/m - 60); only the low 16 bits are kept.
uint16_t fieldStrength16(double levelDb);

// One QAM measurement of band `band` from the 7200 samples of `trace`.
void measureQamBand(int32_t band, const int32_t* trace);
// True unless the trace's floor, away from the peak at p, varies by more than ten times.
bool isFloorFlat(int32_t p, const int32_t* trace);
// The QAM measurements of one second.
void runQamDetection();
// One OFDM or pilot measurement of band `band` from its peak pair.
void measureOfdmBand(int32_t band, const int32_t* peakPower, const int32_t* peakNoise,
                     const int32_t* peakPosition);
// The OFDM and pilot measurements of one second, plus the OFDM level history.
void runOfdmDetection();
// base + 10 above the high threshold, base + 9 above the low one, else base.
HandlerResult alarmResult(HandlerResult base, const DetectorResult& result);
// Event 100: measure, stamp the clock, log the track point; the level alarm of the second.
HandlerResult detectorTick();
// Event 150: a track point without a measurement, the screen refresh and the still flag.
HandlerResult detectorPositionTick();
// Event 101: the OFDM and pilot step, the Level screen refresh and its alarm.
HandlerResult detectorSecondStep();
// True when every point of the last 30 seconds or more lies within 15 m of the newest.
bool isStandingStill();
