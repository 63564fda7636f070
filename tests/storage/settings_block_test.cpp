/*
 * Checks the conversion between the settings record and its 200-byte form from three sides: known
 * fields encoded to fixed offsets, random bytes sent through decode and encode, and hand-laid
 * bytes decoded into fields. The offsets stand here as plain numbers, so a change of the file
 * layout fails a test. The round trip alone could not show that, since it also succeeds when both
 * directions share the same wrong offset.
 */
#include "runtime/settings_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "byte_builder.h"

namespace {

std::vector<uint8_t> encoded(const SettingsBlock& s) {
    uint8_t b[kSettingsSize];
    encodeSettings(s, b);
    return {b, b + kSettingsSize};
}

// A record whose fields all differ, so a field written at the wrong offset shows.
SettingsBlock distinctBlock() {
    SettingsBlock s{};
    // The four bytes differ from each other, so a swapped byte order shows too: the record must
    // start with 44 33 22 11.
    s.traceCounter = 0x11223344;
    s.serverIndex = 0x66;
    s.scanMaxChannel = 0x0A;
    s.clockOffsetHours = -2;
    s.ismCarrierKHz = 915000;
    s.detectorLevelOffset = 0x3D3C;
    s.reserved86 = 512.25;
    s.calibrationN[0] = 1.5f;
    s.calibrationN[1] = 0.25f;
    s.calibrationN[2] = 4.0f;
    s.lastAutoCalibration.year = 2026;
    s.lastAutoCalibration.hour = 255;
    s.ofdmHarmonic1Hz[0] = 0x01020304;
    s.ofdmHarmonic1Hz[2] = -7;
    s.pilotLevelDb[0] = -30;
    s.pilotLevelDb[1] = -21;
    s.softwareVersion[0] = 6;
    s.softwareVersion[1] = 1;
    s.softwareVersion[2] = 8;
    std::strcpy(s.macAddressText, "1A:83:9C:16:56:02");
    return s;
}

// Copying the bits avoids reading a float through a cast pointer, which would break the aliasing
// rules and, at an offset such as 94, the alignment.
float f32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t bits = le32(b, at);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

}  // namespace

TEST(SettingsCodec, FieldsLandAtTheirOffsets) {
    std::vector<uint8_t> b = encoded(distinctBlock());
    ASSERT_EQ(b.size(), 200u);
    EXPECT_EQ(le32(b, 0), 0x11223344u);
    EXPECT_EQ(b[6], 0x66);
    EXPECT_EQ(b[10], 0x0A);
    EXPECT_EQ(le16(b, 48), 0xFFFE);  // -2
    EXPECT_EQ(le32(b, 56), 915000u);
    // The record has no padding: the carrier takes bytes 56 to 59, tvStandard byte 60, and this
    // 16-bit value starts at the odd offset 61.
    EXPECT_EQ(le16(b, 61), 0x3D3C);
    // The low half comes first. The cast before the shift is needed because shifting a 32-bit
    // value by 32 is undefined.
    uint64_t bits = static_cast<uint64_t>(le32(b, 86)) | static_cast<uint64_t>(le32(b, 90)) << 32;
    double d;
    std::memcpy(&d, &bits, 8);
    EXPECT_EQ(d, 512.25);
    EXPECT_EQ(f32At(b, 94), 1.5f);
    EXPECT_EQ(f32At(b, 98), 0.25f);
    EXPECT_EQ(f32At(b, 102), 4.0f);
    // 18 bytes cover the 17 characters and the terminator.
    EXPECT_EQ(std::memcmp(b.data() + 110, "1A:83:9C:16:56:02", 18), 0);
    EXPECT_EQ(le16(b, 129), 2026);
    EXPECT_EQ(b[133], 255);
    // Entries are four bytes apart, so index 2 lies at 151 + 2 * 4 = 159.
    EXPECT_EQ(le32(b, 151), 0x01020304u);
    EXPECT_EQ(le32(b, 159), 0xFFFFFFF9u);  // -7 in the LTE entry
    EXPECT_EQ(le16(b, 175), 0xFFE2);       // -30
    EXPECT_EQ(le16(b, 177), 0xFFEB);       // -21
    EXPECT_EQ(b[197], 6);
    EXPECT_EQ(b[198], 1);
    EXPECT_EQ(b[199], 8);
}

TEST(SettingsCodec, EveryByteSurvivesDecodeAndEncode) {
    // Reserved bytes, texts past their terminator and odd floats are all carried as they are.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        uint8_t bytes[kSettingsSize];
        for (uint8_t& x : bytes) x = static_cast<uint8_t>(random());
        // Left uninitialized, so a match depends on decode filling what encode reads.
        SettingsBlock s;
        decodeSettings(bytes, s);
        std::vector<uint8_t> back = encoded(s);
        // Bytes are compared because random floats can be NaN, which never equals itself.
        ASSERT_EQ(std::memcmp(back.data(), bytes, kSettingsSize), 0) << "round " << round;
    }
}

TEST(SettingsCodec, DecodeReadsEachField) {
    Bytes b;
    // The fills skip bytes this test does not read: serverIndex lands at 6, scanMaxChannel at 10,
    // the texts at 16 and 32 and the clock offset at 48.
    b.i32(-5).fill(2, 0).u8(3).fill(3, 0).u8(149).u8(2).u8(1).u8(4).u8(7).u8(9);
    b.text("DEV-1", 16).text("Tech", 16).i16(5).u8(2);
    ASSERT_EQ(b.v.size(), 51u);
    // Padding to the full size must come first, because the lines below index bytes up to 180.
    b.fill(kSettingsSize - b.v.size(), 0);
    b.v[60] = 1;    // tvStandard
    b.v[76] = 7;    // brightnessStep
    b.v[139] = 3;   // bandMode AERO
    b.v[150] = 42;  // ofdmChannel LTE
    b.v[180] = 3;   // pilotCode MID
    uint8_t bytes[kSettingsSize];
    std::memcpy(bytes, b.v.data(), kSettingsSize);
    SettingsBlock s;
    decodeSettings(bytes, s);
    EXPECT_EQ(s.traceCounter, -5);
    EXPECT_EQ(s.serverIndex, 3);
    EXPECT_EQ(s.scanMaxChannel, 149);
    EXPECT_EQ(s.scanMinChannel, 2);
    EXPECT_EQ(s.scanRefLevel, 1);
    EXPECT_EQ(s.volume, 4);
    EXPECT_EQ(s.leakLowLevel, 7);
    EXPECT_EQ(s.leakHighLevel, 9);
    EXPECT_STREQ(s.deviceId, "DEV-1");
    EXPECT_STREQ(s.technicianId, "Tech");
    EXPECT_EQ(s.clockOffsetHours, 5);
    EXPECT_EQ(s.profileIndex, 2);
    EXPECT_EQ(s.tvStandard, 1);
    EXPECT_EQ(s.brightnessStep, 7);
    EXPECT_EQ(s.bandMode[0], 3);
    EXPECT_EQ(s.ofdmChannel[2], 42);
    EXPECT_EQ(s.pilotCode[1], 3);
}
