/*
 * Translates the settings between their struct and a 200-byte file image. One table of offsets
 * serves both directions: encoding writes each field at its offset and decoding reads it back from
 * the same place, so the two functions must change together. Numbers wider than a byte pass
 * through small helpers that turn them into unsigned bit patterns for the byte-order routines,
 * while texts and reserved arrays are copied as raw bytes. No value is checked or corrected on the
 * way.
 */
#include "runtime/settings_block.h"

#include <cstring>

#include "runtime/byte_order.h"

namespace {

// Byte offsets of the fields in the file. Each offset is the previous one plus the previous
// field's size, so a field added in the wrong place breaks the build, not the file.
constexpr size_t kTraceCounter = 0;
// Reserved ranges keep their place in the layout and are copied both ways, so bytes read from a
// file survive the next save.
constexpr size_t kReserved4 = 4;
constexpr size_t kServerIndex = 6;
constexpr size_t kReserved7 = 7;
constexpr size_t kScanMaxChannel = 10;
constexpr size_t kScanMinChannel = 11;
constexpr size_t kScanRefLevel = 12;
constexpr size_t kVolume = 13;
constexpr size_t kLeakLowLevel = 14;
constexpr size_t kLeakHighLevel = 15;
constexpr size_t kDeviceId = 16;
constexpr size_t kTechnicianId = 32;
constexpr size_t kClockOffsetHours = 48;
constexpr size_t kProfileIndex = 50;
constexpr size_t kReserved51 = 51;
constexpr size_t kIsmCarrierKHz = 56;
constexpr size_t kTvStandard = 60;
// The single byte at 60 leaves this two-byte value at an odd offset. Several wider fields below
// are unaligned too, which is why they are assembled through byte pointers and not by casting to a
// wider type.
constexpr size_t kDetectorLevelOffset = 61;
constexpr size_t kReserved63 = 63;
constexpr size_t kReserved64 = 64;
constexpr size_t kReserved65 = 65;
constexpr size_t kReserved66 = 66;
constexpr size_t kReserved68 = 68;
constexpr size_t kReserved70 = 70;
constexpr size_t kGpsModule = 71;
constexpr size_t kReserved72 = 72;
constexpr size_t kBuzzerType = 74;
constexpr size_t kCommunicationAlarm = 75;
constexpr size_t kBrightnessStep = 76;
constexpr size_t kReserved77 = 77;
constexpr size_t kReserved78 = 78;
constexpr size_t kDefaultIsmFsk = 80;
constexpr size_t kAutoDetProfile = 81;
constexpr size_t kReserved82 = 82;
constexpr size_t kReserved86 = 86;
constexpr size_t kCalibrationN = 94;
constexpr size_t kLteLevel = 106;
constexpr size_t kLteSawBpf = 107;
constexpr size_t kAutostart = 108;
constexpr size_t kLteStandard = 109;
constexpr size_t kMacAddressText = 110;
constexpr size_t kAutoCalibration = 128;
// The calibration stamp has no offset of its own; its six members are laid out one by one, in
// seven bytes from 129 to 135.
constexpr size_t kStampYear = 129;
constexpr size_t kStampDate1 = 131;
constexpr size_t kStampDate2 = 132;
constexpr size_t kStampHour = 133;
constexpr size_t kStampMinute = 134;
constexpr size_t kStampSecond = 135;
constexpr size_t kReserved136 = 136;
constexpr size_t kReserved138 = 138;
constexpr size_t kBandMode = 139;
constexpr size_t kQamChannel = 142;
constexpr size_t kPilotChannel = 145;
constexpr size_t kOfdmChannel = 148;
constexpr size_t kOfdmHarmonic1Hz = 151;
constexpr size_t kOfdmHarmonic2Hz = 163;
constexpr size_t kPilotLevelDb = 175;
constexpr size_t kPilotCode = 179;
constexpr size_t kReserved181 = 181;
constexpr size_t kSoftwareVersion = 197;
constexpr size_t kEnd = 200;

using S = SettingsBlock;
// A field that changes size fails here: if the volume at 13 grew to two bytes, 13 + 2 would no
// longer equal 14. A new member that is given no offset goes unnoticed, so adding one takes an
// offset, a check, and a line in both the encoder and the decoder.
static_assert(kReserved4 == kTraceCounter + sizeof(S::traceCounter));
static_assert(kServerIndex == kReserved4 + sizeof(S::reserved4));
static_assert(kReserved7 == kServerIndex + sizeof(S::serverIndex));
static_assert(kScanMaxChannel == kReserved7 + sizeof(S::reserved7));
static_assert(kScanMinChannel == kScanMaxChannel + sizeof(S::scanMaxChannel));
static_assert(kScanRefLevel == kScanMinChannel + sizeof(S::scanMinChannel));
static_assert(kVolume == kScanRefLevel + sizeof(S::scanRefLevel));
static_assert(kLeakLowLevel == kVolume + sizeof(S::volume));
static_assert(kLeakHighLevel == kLeakLowLevel + sizeof(S::leakLowLevel));
static_assert(kDeviceId == kLeakHighLevel + sizeof(S::leakHighLevel));
static_assert(kTechnicianId == kDeviceId + sizeof(S::deviceId));
static_assert(kClockOffsetHours == kTechnicianId + sizeof(S::technicianId));
static_assert(kProfileIndex == kClockOffsetHours + sizeof(S::clockOffsetHours));
static_assert(kReserved51 == kProfileIndex + sizeof(S::profileIndex));
static_assert(kIsmCarrierKHz == kReserved51 + sizeof(S::reserved51));
static_assert(kTvStandard == kIsmCarrierKHz + sizeof(S::ismCarrierKHz));
static_assert(kDetectorLevelOffset == kTvStandard + sizeof(S::tvStandard));
static_assert(kReserved63 == kDetectorLevelOffset + sizeof(S::detectorLevelOffset));
static_assert(kReserved64 == kReserved63 + sizeof(S::reserved63));
static_assert(kReserved65 == kReserved64 + sizeof(S::reserved64));
static_assert(kReserved66 == kReserved65 + sizeof(S::reserved65));
static_assert(kReserved68 == kReserved66 + sizeof(S::reserved66));
static_assert(kReserved70 == kReserved68 + sizeof(S::reserved68));
static_assert(kGpsModule == kReserved70 + sizeof(S::reserved70));
static_assert(kReserved72 == kGpsModule + sizeof(S::gpsModule));
static_assert(kBuzzerType == kReserved72 + sizeof(S::reserved72));
static_assert(kCommunicationAlarm == kBuzzerType + sizeof(S::buzzerType));
static_assert(kBrightnessStep == kCommunicationAlarm + sizeof(S::communicationAlarm));
static_assert(kReserved77 == kBrightnessStep + sizeof(S::brightnessStep));
static_assert(kReserved78 == kReserved77 + sizeof(S::reserved77));
static_assert(kDefaultIsmFsk == kReserved78 + sizeof(S::reserved78));
static_assert(kAutoDetProfile == kDefaultIsmFsk + sizeof(S::defaultIsmFsk));
static_assert(kReserved82 == kAutoDetProfile + sizeof(S::autoDetProfile));
static_assert(kReserved86 == kReserved82 + sizeof(S::reserved82));
static_assert(kCalibrationN == kReserved86 + sizeof(S::reserved86));
static_assert(kLteLevel == kCalibrationN + sizeof(S::calibrationN));
static_assert(kLteSawBpf == kLteLevel + sizeof(S::lteLevel));
static_assert(kAutostart == kLteSawBpf + sizeof(S::lteSawBpf));
static_assert(kLteStandard == kAutostart + sizeof(S::autostart));
static_assert(kMacAddressText == kLteStandard + sizeof(S::lteStandard));
static_assert(kAutoCalibration == kMacAddressText + sizeof(S::macAddressText));
static_assert(kStampYear == kAutoCalibration + sizeof(S::autoCalibration));
// The stamp's members are measured separately because the size of the whole struct may include
// padding that the file does not have.
static_assert(kStampDate1 == kStampYear + sizeof(AutoCalibrationStamp::year));
static_assert(kStampDate2 == kStampDate1 + sizeof(AutoCalibrationStamp::date1));
static_assert(kStampHour == kStampDate2 + sizeof(AutoCalibrationStamp::date2));
static_assert(kStampMinute == kStampHour + sizeof(AutoCalibrationStamp::hour));
static_assert(kStampSecond == kStampMinute + sizeof(AutoCalibrationStamp::minute));
static_assert(kReserved136 == kStampSecond + sizeof(AutoCalibrationStamp::second));
static_assert(kReserved138 == kReserved136 + sizeof(S::reserved136));
static_assert(kBandMode == kReserved138 + sizeof(S::reserved138));
static_assert(kQamChannel == kBandMode + sizeof(S::bandMode));
static_assert(kPilotChannel == kQamChannel + sizeof(S::qamChannel));
static_assert(kOfdmChannel == kPilotChannel + sizeof(S::pilotChannel));
static_assert(kOfdmHarmonic1Hz == kOfdmChannel + sizeof(S::ofdmChannel));
static_assert(kOfdmHarmonic2Hz == kOfdmHarmonic1Hz + sizeof(S::ofdmHarmonic1Hz));
static_assert(kPilotLevelDb == kOfdmHarmonic2Hz + sizeof(S::ofdmHarmonic2Hz));
static_assert(kPilotCode == kPilotLevelDb + sizeof(S::pilotLevelDb));
static_assert(kReserved181 == kPilotCode + sizeof(S::pilotCode));
static_assert(kSoftwareVersion == kReserved181 + sizeof(S::reserved181));
static_assert(kEnd == kSoftwareVersion + sizeof(S::softwareVersion));
// Closes the chain: the last field must end exactly at the size of the array that both functions
// take.
static_assert(kEnd == kSettingsSize);
// The floating-point helpers copy exactly 4 and 8 bytes, so another size would lose bits or
// overrun the variable.
static_assert(sizeof(float) == 4 && sizeof(double) == 8);

// The cast keeps the bit pattern of a negative number: -5 is handed on as 65531, and getI16 turns
// it back into -5.
void putI16(uint8_t* p, int16_t v) {
    putLe16(p, static_cast<uint16_t>(v));
}
void putI32(uint8_t* p, int32_t v) {
    putLe32(p, static_cast<uint32_t>(v));
}
// The cast to the signed 16-bit type restores the sign; widening the unsigned value directly would
// give 65531 instead of -5.
int16_t getI16(const uint8_t* p) {
    return static_cast<int16_t>(getLe16(p));
}
int32_t getI32(const uint8_t* p) {
    return static_cast<int32_t>(getLe32(p));
}

// Stores the bits of the float, not its numeric value: a plain conversion to an integer would turn
// 1.5 into 1. Copying with memcpy also avoids reading a float through a pointer of another type,
// which the language does not allow.
void putF32(uint8_t* p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    putLe32(p, bits);
}

// Reverses putF32 bit for bit, so no rounding occurs. Any pattern is accepted, including those
// that stand for infinity or not-a-number.
float getF32(const uint8_t* p) {
    uint32_t bits = getLe32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// The same bit copy for a double, using a 64-bit integer so that all eight bytes are kept.
void putF64(uint8_t* p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    putLe64(p, bits);
}

double getF64(const uint8_t* p) {
    uint64_t bits = getLe64(p);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

}  // namespace

// The fields cover the 200 bytes without a gap, so the array needs no clearing beforehand and no
// stale byte can reach the file. Taking the array by reference makes the compiler reject a buffer
// of any other size.
void encodeSettings(const SettingsBlock& s, uint8_t (&b)[kSettingsSize]) {
    putI32(b + kTraceCounter, s.traceCounter);
    std::memcpy(b + kReserved4, s.reserved4, sizeof s.reserved4);
    b[kServerIndex] = s.serverIndex;
    std::memcpy(b + kReserved7, s.reserved7, sizeof s.reserved7);
    b[kScanMaxChannel] = s.scanMaxChannel;
    b[kScanMinChannel] = s.scanMinChannel;
    b[kScanRefLevel] = s.scanRefLevel;
    b[kVolume] = s.volume;
    b[kLeakLowLevel] = s.leakLowLevel;
    b[kLeakHighLevel] = s.leakHighLevel;
    // Both identifiers are copied as full 16-byte fields, including any bytes after a terminating
    // zero.
    std::memcpy(b + kDeviceId, s.deviceId, sizeof s.deviceId);
    std::memcpy(b + kTechnicianId, s.technicianId, sizeof s.technicianId);
    putI16(b + kClockOffsetHours, s.clockOffsetHours);
    b[kProfileIndex] = s.profileIndex;
    std::memcpy(b + kReserved51, s.reserved51, sizeof s.reserved51);
    putI32(b + kIsmCarrierKHz, s.ismCarrierKHz);
    b[kTvStandard] = s.tvStandard;
    // Fills bytes 61 and 62; the next single-byte field starts at 63.
    putI16(b + kDetectorLevelOffset, s.detectorLevelOffset);
    b[kReserved63] = s.reserved63;
    b[kReserved64] = s.reserved64;
    b[kReserved65] = s.reserved65;
    putI16(b + kReserved66, s.reserved66);
    putI16(b + kReserved68, s.reserved68);
    b[kReserved70] = s.reserved70;
    b[kGpsModule] = s.gpsModule;
    std::memcpy(b + kReserved72, s.reserved72, sizeof s.reserved72);
    b[kBuzzerType] = s.buzzerType;
    b[kCommunicationAlarm] = s.communicationAlarm;
    b[kBrightnessStep] = s.brightnessStep;
    b[kReserved77] = s.reserved77;
    putI16(b + kReserved78, s.reserved78);
    b[kDefaultIsmFsk] = s.defaultIsmFsk;
    b[kAutoDetProfile] = s.autoDetProfile;
    std::memcpy(b + kReserved82, s.reserved82, sizeof s.reserved82);
    // A reserved field, but held as a double, so it goes through the bit copy and not through
    // memcpy like the reserved arrays.
    putF64(b + kReserved86, s.reserved86);
    // The three floats go to 94, 98 and 102 and end at 106, where the next field begins.
    for (int i = 0; i < 3; ++i) putF32(b + kCalibrationN + 4 * i, s.calibrationN[i]);
    b[kLteLevel] = s.lteLevel;
    b[kLteSawBpf] = s.lteSawBpf;
    b[kAutostart] = s.autostart;
    b[kLteStandard] = s.lteStandard;
    std::memcpy(b + kMacAddressText, s.macAddressText, sizeof s.macAddressText);
    b[kAutoCalibration] = s.autoCalibration;
    // The year is passed without a cast, unlike the signed 16-bit fields, which go through putI16.
    putLe16(b + kStampYear, s.lastAutoCalibration.year);
    b[kStampDate1] = s.lastAutoCalibration.date1;
    b[kStampDate2] = s.lastAutoCalibration.date2;
    b[kStampHour] = s.lastAutoCalibration.hour;
    b[kStampMinute] = s.lastAutoCalibration.minute;
    b[kStampSecond] = s.lastAutoCalibration.second;
    putI16(b + kReserved136, s.reserved136);
    b[kReserved138] = s.reserved138;
    // One pass handles every field that has three entries, though they lie apart in the file. For
    // i = 2 the one-byte fields go to 141, 144, 147, 150 and 199, and the four-byte harmonics to
    // 159 and 171. Byte 199 is the last of the image.
    for (int i = 0; i < 3; ++i) {
        b[kBandMode + i] = s.bandMode[i];
        b[kQamChannel + i] = s.qamChannel[i];
        b[kPilotChannel + i] = s.pilotChannel[i];
        b[kOfdmChannel + i] = s.ofdmChannel[i];
        putI32(b + kOfdmHarmonic1Hz + 4 * i, s.ofdmHarmonic1Hz[i]);
        putI32(b + kOfdmHarmonic2Hz + 4 * i, s.ofdmHarmonic2Hz[i]);
        b[kSoftwareVersion + i] = s.softwareVersion[i];
    }
    // These fields have only two entries, so they cannot join the loop above: a third level would
    // land on 179, where the codes begin.
    for (int i = 0; i < 2; ++i) {
        putI16(b + kPilotLevelDb + 2 * i, s.pilotLevelDb[i]);
        b[kPilotCode + i] = s.pilotCode[i];
    }
    std::memcpy(b + kReserved181, s.reserved181, sizeof s.reserved181);
}

// Mirrors encodeSettings line for line. Any 200 bytes decode without an error, so indices and
// levels can hold whatever the file had, and code that uses them as array positions must check
// their range. A member without an offset above keeps its previous value.
void decodeSettings(const uint8_t (&b)[kSettingsSize], SettingsBlock& s) {
    s.traceCounter = getI32(b + kTraceCounter);
    std::memcpy(s.reserved4, b + kReserved4, sizeof s.reserved4);
    s.serverIndex = b[kServerIndex];
    std::memcpy(s.reserved7, b + kReserved7, sizeof s.reserved7);
    s.scanMaxChannel = b[kScanMaxChannel];
    s.scanMinChannel = b[kScanMinChannel];
    s.scanRefLevel = b[kScanRefLevel];
    s.volume = b[kVolume];
    s.leakLowLevel = b[kLeakLowLevel];
    s.leakHighLevel = b[kLeakHighLevel];
    // The texts arrive exactly as stored, and no terminating zero is added if the field is full.
    std::memcpy(s.deviceId, b + kDeviceId, sizeof s.deviceId);
    std::memcpy(s.technicianId, b + kTechnicianId, sizeof s.technicianId);
    // Must be read as signed, or a negative offset such as -5 would come back as a large positive
    // number.
    s.clockOffsetHours = getI16(b + kClockOffsetHours);
    s.profileIndex = b[kProfileIndex];
    std::memcpy(s.reserved51, b + kReserved51, sizeof s.reserved51);
    s.ismCarrierKHz = getI32(b + kIsmCarrierKHz);
    s.tvStandard = b[kTvStandard];
    s.detectorLevelOffset = getI16(b + kDetectorLevelOffset);
    s.reserved63 = b[kReserved63];
    s.reserved64 = b[kReserved64];
    s.reserved65 = b[kReserved65];
    s.reserved66 = getI16(b + kReserved66);
    s.reserved68 = getI16(b + kReserved68);
    s.reserved70 = b[kReserved70];
    s.gpsModule = b[kGpsModule];
    std::memcpy(s.reserved72, b + kReserved72, sizeof s.reserved72);
    s.buzzerType = b[kBuzzerType];
    s.communicationAlarm = b[kCommunicationAlarm];
    s.brightnessStep = b[kBrightnessStep];
    s.reserved77 = b[kReserved77];
    s.reserved78 = getI16(b + kReserved78);
    s.defaultIsmFsk = b[kDefaultIsmFsk];
    s.autoDetProfile = b[kAutoDetProfile];
    std::memcpy(s.reserved82, b + kReserved82, sizeof s.reserved82);
    s.reserved86 = getF64(b + kReserved86);
    // The step of 4 is the size of a float in the file and must match the encoder's.
    for (int i = 0; i < 3; ++i) s.calibrationN[i] = getF32(b + kCalibrationN + 4 * i);
    s.lteLevel = b[kLteLevel];
    s.lteSawBpf = b[kLteSawBpf];
    s.autostart = b[kAutostart];
    s.lteStandard = b[kLteStandard];
    // Takes all 18 bytes from 110 to 127 as plain text, without parsing them.
    std::memcpy(s.macAddressText, b + kMacAddressText, sizeof s.macAddressText);
    s.autoCalibration = b[kAutoCalibration];
    // The stamp is filled member by member, since the struct's own layout need not match the seven
    // packed bytes.
    s.lastAutoCalibration.year = getLe16(b + kStampYear);
    s.lastAutoCalibration.date1 = b[kStampDate1];
    s.lastAutoCalibration.date2 = b[kStampDate2];
    s.lastAutoCalibration.hour = b[kStampHour];
    s.lastAutoCalibration.minute = b[kStampMinute];
    s.lastAutoCalibration.second = b[kStampSecond];
    s.reserved136 = getI16(b + kReserved136);
    s.reserved138 = b[kReserved138];
    // Byte fields advance by 1 and the harmonics by 4: the second harmonic entry for i = 1 is read
    // from 163 + 4 = 167.
    for (int i = 0; i < 3; ++i) {
        s.bandMode[i] = b[kBandMode + i];
        s.qamChannel[i] = b[kQamChannel + i];
        s.pilotChannel[i] = b[kPilotChannel + i];
        s.ofdmChannel[i] = b[kOfdmChannel + i];
        s.ofdmHarmonic1Hz[i] = getI32(b + kOfdmHarmonic1Hz + 4 * i);
        s.ofdmHarmonic2Hz[i] = getI32(b + kOfdmHarmonic2Hz + 4 * i);
        s.softwareVersion[i] = b[kSoftwareVersion + i];
    }
    // Levels are two bytes apart, at 175 and 177, while their codes sit side by side at 179 and
    // 180.
    for (int i = 0; i < 2; ++i) {
        s.pilotLevelDb[i] = getI16(b + kPilotLevelDb + 2 * i);
        s.pilotCode[i] = b[kPilotCode + i];
    }
    // Keeps the 16 reserved bytes from 181 to 196, so that a later save writes them back
    // unchanged.
    std::memcpy(s.reserved181, b + kReserved181, sizeof s.reserved181);
}
