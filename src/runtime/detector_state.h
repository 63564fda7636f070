// The Leakage detector's fields: band set-up, calibration, receiver input, per-band results,
// the GPS fix and the OFDM level history.
#pragma once

#include <cstdint>

#include "runtime/detector_result.h"
#include "runtime/file_state.h"

inline constexpr int kTraceSamples = 7200;  // sample k: a delay of k x 0.1 us

struct DetectorState {
    // Band set-up, copied from the settings on detector entry.
    uint8_t activeBandMode[3];  // 0 off, 1 QAM, 2 OFDM, 3 Pilot
    uint8_t activeBandChannel[3];
    uint8_t qamBandCount;
    uint8_t ofdmBandCount;
    uint8_t selectedBand;
    int32_t bandFreqKhz[3];  // rounded
    int32_t bandFreqHz[3];   // first carrier of an OFDM or pilot band
    double qamCalibration[3];
    double ofdmCalibration[3];
    uint8_t alternationFlag;
    // Every plan channel's rounded frequency, recomputed on each mode entry; leak
    // frequencies are matched against it.
    int32_t roundedFreqKhz[kMaxChannels];

    // Receiver input: two correlation traces (trace 1 doubles as the scanner's per-channel
    // raw powers) and a peak pair per band.
    int32_t trace1[kTraceSamples];
    int32_t trace2[kTraceSamples];
    int32_t peakPower[3][2];
    int32_t peakNoise[3][2];
    int32_t peakPosition[3][2];

    // Per-band results.
    int32_t bandTrace[3][kTraceSamples];
    int32_t peakIndex[3];
    double detectionThreshold[3];
    uint16_t noiseField[3];  // 0.1 uV/m
    uint16_t levelField[3];
    int32_t bandDelay[3];  // ns, after subtracting 5 us
    DetectorResult qamResult;
    DetectorResult ofdmResult;

    // Where and when: the current fix and the clock the status strip shows.
    GpsFix fix;
    FixClock displayClock;

    // OFDM level history: the levelDb of ofdmResult once a second. It fills at its own pace,
    // not the track log's, so it knows itself when it has run past its end.
    int16_t ofdmHistory[kTrackLogEntries][3];
    int32_t ofdmHistoryPos;
    uint8_t ofdmHistoryWrapped;

    // GPS module input: the sentence buffer, the previous accepted fix (hour 255: none yet)
    // and the LTE receiver's power (0: no receiver).
    uint8_t gpsSentence[128];
    GpsFix lastFix;
    int32_t lteReceiverPower;

    // Screens: ISM flag, buffer gauge, exit question and the plot area of the last axes.
    uint8_t ismOn;
    uint8_t bufferPercent;
    uint8_t exitQuestionOpen;
    int32_t plotLeft;
    int32_t plotBottom;
    int32_t plotRight;
    int32_t plotTop;
};
