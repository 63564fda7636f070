// A scenario: a trainer's own drive, leaks and hub server, which stand in for the
// demonstration world when one is chosen at start-up. The shells read the scenario file
// and fill this record once, before the instrument is first powered on; the simulation
// reads it and never writes it. Without a scenario (`active` false) the demonstration
// world runs exactly as it always has.
//
// Fixed capacities, so the record lives beside the device record without a heap; a
// reader refuses a file that does not fit rather than cutting it short.
#pragma once

#include <cstdint>

#include "runtime/file_state.h"
#include "runtime/leak_record.h"

inline constexpr int kScenarioMaxDrivePoints = 36000;  // ten hours at a point a second
inline constexpr int kScenarioMaxLeaks = 64;
inline constexpr int kScenarioMaxLeakFrequencies = 8;
inline constexpr int kScenarioNameSize = 64;

// One point of the drive, in the order it is driven.
struct ScenarioDrivePoint {
    double latitude;   // degrees, WGS 84
    double longitude;  // degrees, WGS 84
    double time;       // seconds after the first point (0 for it), never decreasing
};

enum ScenarioDriveEnd : uint8_t { DriveEndStop = 0, DriveEndStartOver = 1 };

struct ScenarioLeak {
    double latitude;
    double longitude;
    // Field strength 3 m from the leak, in microvolts per metre, per detector band;
    // 0 where the leak does not radiate in that band.
    double fieldAt3m[3];
    // The frequencies the leak radiates, in MHz; none means every band the detector
    // listens on.
    int32_t frequencyCount;
    double frequencyMhz[kScenarioMaxLeakFrequencies];
    double cableDelayUs;  // the delay along the cable before the leak radiates
};

struct ScenarioScanner {
    // Per channel of the store's channel plan, in dBuV; a carrier below the noise floor
    // (or absent, which the reader stores as -1000) is not seen.
    double noiseFloorDbuv[kMaxChannels];
    double carrierDbuv[kMaxChannels];
};

struct Scenario {
    bool active;
    uint32_t checksum;  // CRC-32 of the scenario file's bytes; a recording names it
    char name[kScenarioNameSize];

    int32_t driveCount;
    uint8_t driveEnd;  // ScenarioDriveEnd
    ScenarioDrivePoint drive[kScenarioMaxDrivePoints];

    int32_t leakCount;
    ScenarioLeak leaks[kScenarioMaxLeaks];
    // Slow fading, in dB either way of the model's level; 0 keeps the level steady.
    double fadingDb;

    // The hub server: the leaks a download brings (positions in Mercator metres) and the
    // comment texts that come with them.
    int32_t serverLeakCount;
    LeakRecord serverLeaks[kMaxWorkOrders];
    int32_t commentCount;
    char comments[kMaxComments][32];

    bool hasScanner;
    ScenarioScanner scanner;
};

// The one scenario of this run: filled by a shell before power-on, read by the simulation.
extern Scenario scenario;
