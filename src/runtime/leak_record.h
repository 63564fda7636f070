// A leak: 152 bytes in the server's lists and in the target list file.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kLeakRecordSize = 152;

struct LeakRecord {
    int32_t leakId;  // 0: found by the instrument, not numbered yet; -1: no leak
    uint8_t reserved4[16];
    int32_t x;  // Mercator metres
    int32_t y;
    uint8_t reserved28[12];
    uint8_t status;       // 0 "Open" .. 5 "Closed no leak"
    int32_t bandFreq[3];  // Hz, 0 = none
    int16_t bandLevel[3];
    int32_t bandValid[3];
    uint8_t reserved71[61];
    uint8_t comment;
    uint8_t bandChannel[3];
    uint8_t reserved136[16];
};

void encodeLeakRecord(const LeakRecord& leak, uint8_t* bytes);  // writes 152 bytes
void decodeLeakRecord(const uint8_t* bytes, LeakRecord& leak);  // reads 152 bytes
