// The persistent settings: a 200-byte little-endian record, stored as "serv/settings".
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kSettingsSize = 200;

struct AutoCalibrationStamp {
    uint16_t year;
    uint8_t date1;
    uint8_t date2;
    uint8_t hour;  // 255: no calibration recorded
    uint8_t minute;
    uint8_t second;
};

// In-memory form of the record. Field order follows the file; the byte layout is
// defined only by encodeSettings/decodeSettings, never by this struct's memory.
// Reserved fields carry the byte offset in their name.
struct SettingsBlock {
    int32_t traceCounter;
    uint8_t reserved4[2];
    uint8_t serverIndex;
    uint8_t reserved7[3];
    uint8_t scanMaxChannel;
    uint8_t scanMinChannel;
    uint8_t scanRefLevel;
    uint8_t volume;
    uint8_t leakLowLevel;
    uint8_t leakHighLevel;
    char deviceId[16];
    char technicianId[16];
    int16_t clockOffsetHours;
    uint8_t profileIndex;
    uint8_t reserved51[5];
    int32_t ismCarrierKHz;
    uint8_t tvStandard;  // 0 NTSC, 1 PAL B/G, 2 PAL D/K
    int16_t detectorLevelOffset;
    uint8_t reserved63;
    uint8_t reserved64;
    uint8_t reserved65;
    int16_t reserved66;
    int16_t reserved68;
    uint8_t reserved70;
    uint8_t gpsModule;
    uint8_t reserved72[2];
    uint8_t buzzerType;
    uint8_t communicationAlarm;
    uint8_t brightnessStep;
    // The detector's standing-still flag, kept in a byte the file's layout calls reserved:
    // kStillFlagMoving after start-up, then kStillFlagStanding or kStillFlagMoving on each GPS
    // refresh of the measurement screens. Nothing reads it.
    uint8_t reserved77;
    int16_t reserved78;
    uint8_t defaultIsmFsk;
    uint8_t autoDetProfile;
    uint8_t reserved82[4];
    double reserved86;
    float calibrationN[3];
    uint8_t lteLevel;
    uint8_t lteSawBpf;
    uint8_t autostart;
    uint8_t lteStandard;
    char macAddressText[18];
    uint8_t autoCalibration;
    AutoCalibrationStamp lastAutoCalibration;
    int16_t reserved136;
    uint8_t reserved138;
    uint8_t bandMode[3];  // per band AERO, MID, LTE: 0 Off, 1 QAM, 2 OFDM, 3 Pilot/QAM
    uint8_t qamChannel[3];
    uint8_t pilotChannel[3];
    uint8_t ofdmChannel[3];
    int32_t ofdmHarmonic1Hz[3];
    int32_t ofdmHarmonic2Hz[3];
    int16_t pilotLevelDb[2];
    uint8_t pilotCode[2];
    uint8_t reserved181[16];
    uint8_t softwareVersion[3];
};

// The values of reserved77, the detector's standing-still flag.
inline constexpr uint8_t kStillFlagStanding = 5;
inline constexpr uint8_t kStillFlagMoving = 1;

// The scanner's reference level is an index 0..3 ("-10 dBmV" .. "+20 dBmV"); one taken in
// from outside above that is held at the highest.
inline constexpr uint8_t kHighestRefLevel = 3;
inline uint8_t heldRefLevel(uint8_t index) {
    return index > kHighestRefLevel ? kHighestRefLevel : index;
}

// The clock offset moves the hour by less than a day, so that adding or taking off 24 once
// brings every hour into 0..23; an offset taken in from outside beyond -23..23 is held at the
// nearer end.
inline constexpr int16_t kLargestClockOffsetHours = 23;
inline int16_t heldClockOffset(int16_t hours) {
    if (hours > kLargestClockOffsetHours) return kLargestClockOffsetHours;
    if (hours < -kLargestClockOffsetHours) return -kLargestClockOffsetHours;
    return hours;
}

void encodeSettings(const SettingsBlock& settings, uint8_t (&bytes)[kSettingsSize]);
void decodeSettings(const uint8_t (&bytes)[kSettingsSize], SettingsBlock& settings);
