// The detector's once-a-second result, the GPS fix and the track-log entry that stores both.
#pragma once

#include <cstddef>
#include <cstdint>

// Three bands' state, level and delay: 21 bytes when stored in the track log.
struct DetectorResult {
    uint8_t bandState[3];  // 0 not measured, 1 no leak, 2 leak detected
    int16_t levelDb[3];    // whole dBmV/m, -90 when not detected
    int32_t delayNs[3];    // 0 when not detected
};

inline constexpr size_t kDetectorResultBytes = 21;

// Date and time as the GPS delivers them; the fourth time byte is the LTE level.
struct FixClock {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t lteLevel;
};

struct GpsFix {
    int32_t x;  // Mercator metres
    int32_t y;
    int32_t latitude;  // degrees x 10^6
    int32_t longitude;
    FixClock clock;
};

// One second of the drive: the QAM result and where and when it was taken; 45 bytes stored.
struct TrackEntry {
    DetectorResult result;
    int32_t x;
    int32_t y;
    int32_t latitude;
    int32_t longitude;
    FixClock clock;
};

inline constexpr size_t kTrackEntryBytes = 45;
inline constexpr int kTrackLogEntries = 600;

// A result with every band unmeasured: state 0, level -90, delay 0.
DetectorResult clearedDetectorResult();

// Little-endian byte images, field by field.
void encodeDetectorResult(const DetectorResult& r, uint8_t out[kDetectorResultBytes]);
DetectorResult decodeDetectorResult(const uint8_t in[kDetectorResultBytes]);
void encodeTrackEntry(const TrackEntry& e, uint8_t out[kTrackEntryBytes]);
TrackEntry decodeTrackEntry(const uint8_t in[kTrackEntryBytes]);
