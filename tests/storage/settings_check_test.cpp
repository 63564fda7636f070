/*
 * Checks that the settings repair brings bad values into range and leaves good ones alone. Each
 * test of the fixture starts with a ten-channel plan in device.files, because the repairs of
 * channels, scan span and harmonics depend on it; a test then changes device.settings, runs the
 * check and reads the result from the same record. A table covers the single repairs, and further
 * tests cover the brightness factor, the two partial runs and plans that are empty or end below
 * 200 MHz. The last test puts the file reader in front of the check, in the order a stored record
 * goes through them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runtime/device_state.h"
#include "storage/settings_check.h"
#include "storage/settings_file.h"
#include "support/device_fixture.h"

namespace {

// Ten channels: index 2 is the first at 200 MHz, index 5 the first at 650 MHz.
constexpr int32_t kPlan[] = {100000, 150000, 200000, 300000, 500000,
                             650000, 700000, 750000, 800000, 860000};

// Frequencies are in kHz. i200 and i650 are the indices of the first channels at or above those
// boundaries, or the count when the plan does not reach them. Entries past the count keep their
// old frequencies, so the count alone says what belongs to the plan.
void setPlan(const int32_t* freqs, int32_t count, uint8_t i200, uint8_t i650) {
    FileState& f = device.files;
    f.channelCount = count;
    for (int32_t i = 0; i < count; ++i) f.channelFreq[i] = freqs[i];
    f.firstIndex200 = i200;
    f.firstIndex650 = i650;
}

// set changes a record of zeros and expect looks only at the fields the case is about; the other
// fields are repaired from zero in the same run.
struct RepairCase {
    const char* name;
    std::function<void(SettingsBlock&)> set;
    std::function<void(const SettingsBlock&)> expect;
};

class CheckSettingsTest : public DeviceTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the plan written next is what the test sees.
        DeviceTest::SetUp();
        setPlan(kPlan, 10, 2, 5);
    }
};

}  // namespace

// Relies on the fixture handing over a record of zeros; no field is set here.
TEST_F(CheckSettingsTest, AllZeroRecordGivesTheDefaults) {
    checkSettings();
    const SettingsBlock& s = device.settings;
    // Zero has a default of its own. Other values below 902500, such as 902499 or -1, become
    // 869850 instead.
    EXPECT_EQ(s.ismCarrierKHz, 915000);
    for (float n : s.calibrationN) EXPECT_EQ(n, 1.0f);
    // Zero lies above the top of the range, -20 dB, so it counts as invalid like any other level
    // outside.
    EXPECT_EQ(s.pilotLevelDb[0], -30);
    EXPECT_EQ(s.pilotLevelDb[1], -30);
    EXPECT_EQ(s.softwareVersion[0], 6);
    EXPECT_EQ(s.softwareVersion[1], 1);
    EXPECT_EQ(s.softwareVersion[2], 8);
    for (const uint8_t* channels : {s.qamChannel, s.pilotChannel, s.ofdmChannel}) {
        EXPECT_EQ(channels[0], 0);
        // Channel 0 is below i200 and so not allowed in the second and third band. The second
        // falls back to i200, the third to the last channel of the plan.
        EXPECT_EQ(channels[1], 2);  // i200
        EXPECT_EQ(channels[2], 9);  // count - 1
    }
    // Harmonics centred on channel 2 (200 MHz) and channel 9 (860 MHz).
    EXPECT_EQ(s.ofdmHarmonic1Hz[1], 197555555);
    // The pair sits 2444445 Hz below and 2555555 Hz above the channel: 200000000 gives 197555555
    // and 202555555. They are exactly 5 MHz apart, but their middle lies 55555 Hz above the
    // channel frequency.
    EXPECT_EQ(s.ofdmHarmonic2Hz[1], 202555555);
    EXPECT_EQ(s.ofdmHarmonic1Hz[2], 857555555);
    EXPECT_EQ(s.ofdmHarmonic2Hz[2], 862555555);
    EXPECT_EQ(s.ofdmHarmonic1Hz[0], 0);  // AERO has none
    // A span end of zero becomes the last channel, as does one past the plan: 10 gives 9 too,
    // while 5 stays.
    EXPECT_EQ(s.scanMaxChannel, 9);
    EXPECT_EQ(s.bandMode[0], 0);
    EXPECT_EQ(s.reserved136, 133);
    EXPECT_EQ(s.reserved86, 135.0);
    EXPECT_EQ(s.reserved138, 17);
    EXPECT_STREQ(s.macAddressText, "1A:83:9C:16:56:02");
    // Step 0 is valid and gives the lowest factor, so a zero record does not give a dark screen.
    EXPECT_EQ(device.brightnessFactor, 0.3);
}

TEST_F(CheckSettingsTest, EachRepair) {
    // The cases test values just outside a range, on its ends and inside it, since a comparison
    // that is off by one shows only at the ends. For the carrier, 902500 stays and 902499 becomes
    // 869850, whereas 930000 is cut to 927500.
    const RepairCase cases[] = {
        {"ism 880000 -> 869850", [](SettingsBlock& s) { s.ismCarrierKHz = 880000; },
         [](const SettingsBlock& s) { EXPECT_EQ(s.ismCarrierKHz, 869850); }},
        {"ism 930000 -> 927500", [](SettingsBlock& s) { s.ismCarrierKHz = 930000; },
         [](const SettingsBlock& s) { EXPECT_EQ(s.ismCarrierKHz, 927500); }},
        {"ism 910000 stays", [](SettingsBlock& s) { s.ismCarrierKHz = 910000; },
         [](const SettingsBlock& s) { EXPECT_EQ(s.ismCarrierKHz, 910000); }},
        {"ism range ends stay", [](SettingsBlock& s) { s.ismCarrierKHz = 902500; },
         [](const SettingsBlock& s) { EXPECT_EQ(s.ismCarrierKHz, 902500); }},
        {"ism just below the range", [](SettingsBlock& s) { s.ismCarrierKHz = 902499; },
         [](const SettingsBlock& s) { EXPECT_EQ(s.ismCarrierKHz, 869850); }},
        {"ism negative", [](SettingsBlock& s) { s.ismCarrierKHz = -1; },
         [](const SettingsBlock& s) { EXPECT_EQ(s.ismCarrierKHz, 869850); }},
        {"band modes: AERO OFDM -> QAM, MID OFDM stays",
         [](SettingsBlock& s) { s.bandMode[0] = s.bandMode[1] = s.bandMode[2] = 2; },
         [](const SettingsBlock& s) {
             // Mode 2 is refused for the first band only and replaced by 1, although the higher
             // mode 3 is accepted there. A check against a maximum alone would miss this.
             EXPECT_EQ(s.bandMode[0], 1);
             EXPECT_EQ(s.bandMode[1], 2);
             EXPECT_EQ(s.bandMode[2], 2);
         }},
        {"band modes out of range",
         [](SettingsBlock& s) {
             // One above each maximum: the first two bands go up to 3, the third only to 2. The
             // replacement is mode 1, not the nearest valid mode.
             s.bandMode[0] = 4;
             s.bandMode[1] = 4;
             s.bandMode[2] = 3;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.bandMode[0], 1);
             EXPECT_EQ(s.bandMode[1], 1);
             EXPECT_EQ(s.bandMode[2], 1);
         }},
        {"band modes at their maxima stay",
         [](SettingsBlock& s) {
             s.bandMode[0] = 3;
             s.bandMode[1] = 3;
             s.bandMode[2] = 2;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.bandMode[0], 3);
             EXPECT_EQ(s.bandMode[1], 3);
             EXPECT_EQ(s.bandMode[2], 2);
         }},
        {"channels out of their band",
         [](SettingsBlock& s) {
             s.qamChannel[0] = 6;     // above i650
             s.qamChannel[1] = 1;     // below i200
             s.qamChannel[2] = 1;     // below i200
             s.pilotChannel[1] = 10;  // beyond the plan
             s.pilotChannel[2] = 200;
         },
         [](const SettingsBlock& s) {
             // A refused channel takes the default of its band, not the nearest valid index: 6
             // becomes 0 here, not 5, and 1 in the third band becomes 9, not 2.
             EXPECT_EQ(s.qamChannel[0], 0);
             EXPECT_EQ(s.qamChannel[1], 2);
             EXPECT_EQ(s.qamChannel[2], 9);
             EXPECT_EQ(s.pilotChannel[1], 2);
             EXPECT_EQ(s.pilotChannel[2], 9);
         }},
        {"channels inside their band stay",
         [](SettingsBlock& s) {
             s.ofdmChannel[0] = 5;  // at i650: still allowed for AERO
             // i650 does not limit the second band from above, nor the third from below: both
             // accept i200 up to the last channel, here 2 to 9.
             s.ofdmChannel[1] = 9;
             s.ofdmChannel[2] = 2;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.ofdmChannel[0], 5);
             EXPECT_EQ(s.ofdmChannel[1], 9);
             EXPECT_EQ(s.ofdmChannel[2], 2);
         }},
        {"harmonics within 3 MHz of the channel stay",
         [](SettingsBlock& s) {
             // Index 4 is 500000 kHz, so these harmonics lie exactly 3 MHz to either side. The
             // limit itself is still accepted.
             s.ofdmChannel[1] = 4;  // 500 MHz
             s.ofdmHarmonic1Hz[1] = 497000000;
             s.ofdmHarmonic2Hz[1] = 503000000;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.ofdmHarmonic1Hz[1], 497000000);
             EXPECT_EQ(s.ofdmHarmonic2Hz[1], 503000000);
         }},
        {"one harmonic outside moves both",
         [](SettingsBlock& s) {
             // The first harmonic is right on the channel and valid by itself; the second is 1 Hz
             // beyond the limit. Both are set anew, which keeps their 5 MHz spacing.
             s.ofdmChannel[2] = 6;  // 700 MHz
             s.ofdmHarmonic1Hz[2] = 700000000;
             s.ofdmHarmonic2Hz[2] = 703000001;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.ofdmHarmonic1Hz[2], 697555555);
             EXPECT_EQ(s.ofdmHarmonic2Hz[2], 702555555);
         }},
        {"pilot code and level",
         [](SettingsBlock& s) {
             // Code 4 is one above the highest valid code 3, and the levels are one step outside
             // -35 to -20. Both levels go to -30, not to the nearer end.
             s.pilotCode[0] = 4;
             s.pilotCode[1] = 3;
             s.pilotLevelDb[0] = -36;
             s.pilotLevelDb[1] = -19;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.pilotCode[0], 0);
             EXPECT_EQ(s.pilotCode[1], 3);
             EXPECT_EQ(s.pilotLevelDb[0], -30);
             EXPECT_EQ(s.pilotLevelDb[1], -30);
         }},
        {"pilot level range ends stay",
         [](SettingsBlock& s) {
             s.pilotLevelDb[0] = -35;
             s.pilotLevelDb[1] = -20;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.pilotLevelDb[0], -35);
             EXPECT_EQ(s.pilotLevelDb[1], -20);
         }},
        {"scan span end beyond the plan", [](SettingsBlock& s) { s.scanMaxChannel = 10; },
         [](const SettingsBlock& s) { EXPECT_EQ(s.scanMaxChannel, 9); }},
        {"scan span end inside stays", [](SettingsBlock& s) { s.scanMaxChannel = 5; },
         [](const SettingsBlock& s) { EXPECT_EQ(s.scanMaxChannel, 5); }},
        {"calibration N 7.5 -> 1.0, range ends stay",
         [](SettingsBlock& s) {
             // The float 0.1f is slightly larger than decimal 0.1, so it passes the lower limit
             // whether that is compared as float or as double.
             s.calibrationN[0] = 0.1f;
             s.calibrationN[1] = 7.5f;
             s.calibrationN[2] = 5.0f;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.calibrationN[0], 0.1f);
             EXPECT_EQ(s.calibrationN[1], 1.0f);
             EXPECT_EQ(s.calibrationN[2], 5.0f);
         }},
        {"calibration N below, above and not a number",
         [](SettingsBlock& s) {
             s.calibrationN[0] = 0.099f;
             // Comparisons such as n < 0.1 and n > 5 are both false for NaN. A check that only
             // asks for values outside the range would keep it, so this case needs the test for
             // "inside" to fail.
             s.calibrationN[1] = std::numeric_limits<float>::quiet_NaN();
             s.calibrationN[2] = 5.01f;
         },
         [](const SettingsBlock& s) {
             for (float n : s.calibrationN) EXPECT_EQ(n, 1.0f);
         }},
        {"reserved ranges above",
         [](SettingsBlock& s) {
             // Too large is not handled alike: the first two are cut to their upper limits 999 and
             // 900.0, while 26 falls back to 17, the value that zero gives as well.
             s.reserved136 = 1000;
             s.reserved86 = 1000.0;
             s.reserved138 = 26;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.reserved136, 999);
             EXPECT_EQ(s.reserved86, 900.0);
             EXPECT_EQ(s.reserved138, 17);
         }},
        {"reserved ranges inside stay",
         [](SettingsBlock& s) {
             s.reserved136 = 500;
             s.reserved86 = 500.5;
             s.reserved138 = 25;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.reserved136, 500);
             EXPECT_EQ(s.reserved86, 500.5);
             EXPECT_EQ(s.reserved138, 25);
         }},
        {"fixed values are forced",
         [](SettingsBlock& s) {
             // These fields take one fixed value whatever was stored, so each starts with a
             // different one to show that it is overwritten.
             s.autoCalibration = 1;
             s.reserved77 = 5;
             s.reserved63 = 9;
             s.reserved65 = 9;
             s.detectorLevelOffset = 3;
             s.reserved66 = 3;
             s.reserved78 = 3;
             s.reserved68 = 3;
             s.reserved64 = 3;
             s.reserved70 = 3;
             std::memcpy(s.macAddressText, "00:00:00:00:00:00", 18);
             s.softwareVersion[0] = 9;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.autoCalibration, 0);
             EXPECT_EQ(s.reserved77, 1);
             EXPECT_EQ(s.reserved63, 0);
             EXPECT_EQ(s.reserved65, 0);
             EXPECT_EQ(s.detectorLevelOffset, 15);
             EXPECT_EQ(s.reserved66, 15);
             EXPECT_EQ(s.reserved78, 15);
             EXPECT_EQ(s.reserved68, 2000);
             EXPECT_EQ(s.reserved64, 1);
             EXPECT_EQ(s.reserved70, 2);
             EXPECT_STREQ(s.macAddressText, "1A:83:9C:16:56:02");
             EXPECT_EQ(s.softwareVersion[0], 6);
         }},
        {"on/off fields above 1 become 0",
         [](SettingsBlock& s) {
             // A value above 1 means off, not on: both 2 and 255 become 0.
             s.gpsModule = s.lteLevel = s.lteSawBpf = s.autostart = 2;
             s.autoDetProfile = s.lteStandard = s.buzzerType = s.communicationAlarm = 255;
         },
         [](const SettingsBlock& s) {
             for (uint8_t v : {s.gpsModule, s.lteLevel, s.lteSawBpf, s.autostart, s.autoDetProfile,
                               s.lteStandard, s.buzzerType, s.communicationAlarm}) {
                 EXPECT_EQ(v, 0);
             }
         }},
        {"on/off fields at 1 stay",
         [](SettingsBlock& s) {
             s.gpsModule = s.lteLevel = s.lteSawBpf = s.autostart = 1;
             s.autoDetProfile = s.lteStandard = s.buzzerType = s.communicationAlarm = 1;
         },
         [](const SettingsBlock& s) {
             for (uint8_t v : {s.gpsModule, s.lteLevel, s.lteSawBpf, s.autostart, s.autoDetProfile,
                               s.lteStandard, s.buzzerType, s.communicationAlarm}) {
                 EXPECT_EQ(v, 1);
             }
         }},
        {"values no check touches",
         [](SettingsBlock& s) {
             // The check leaves these as stored even when they look out of range. scanMinChannel
             // stays at 200 with a plan of ten channels, so its range cannot be assumed after a
             // check, unlike that of scanMaxChannel.
             s.volume = 9;
             s.leakLowLevel = 40;
             s.scanMinChannel = 200;
             s.scanRefLevel = 8;
             s.defaultIsmFsk = 7;
             s.tvStandard = 5;
             std::memcpy(s.technicianId, "ABCDEFGHIJKLMNOP", 16);  // no terminator
             s.lastAutoCalibration.hour = 99;
             s.traceCounter = 123;
         },
         [](const SettingsBlock& s) {
             EXPECT_EQ(s.volume, 9);
             EXPECT_EQ(s.leakLowLevel, 40);
             EXPECT_EQ(s.scanMinChannel, 200);
             EXPECT_EQ(s.scanRefLevel, 8);
             EXPECT_EQ(s.defaultIsmFsk, 7);
             EXPECT_EQ(s.tvStandard, 5);
             // Compared by length because the 16 characters fill the field without a terminator; a
             // string comparison would read on into the next field.
             EXPECT_EQ(std::memcmp(s.technicianId, "ABCDEFGHIJKLMNOP", 16), 0);
             EXPECT_EQ(s.lastAutoCalibration.hour, 99);
             EXPECT_EQ(s.traceCounter, 123);
         }},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the record keeps the values and repairs of one case out of the next.
        std::memset(&device.settings, 0, sizeof device.settings);
        c.set(device.settings);
        checkSettings();
        c.expect(device.settings);
    }
}

TEST_F(CheckSettingsTest, BrightnessStepGivesTheFactor) {
    // Valid steps are 0 to 7, and the cases fit a factor of 0.3 + 0.1 * step: step 4 gives 0.7 and
    // step 7 gives 1.0. Steps 8 and 9 are stored back as 0.
    const struct {
        uint8_t stored;
        uint8_t step;
        double factor;
    } cases[] = {{9, 0, 0.3}, {0, 0, 0.3}, {4, 4, 0.7}, {7, 7, 1.0}, {8, 0, 0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        device.settings.brightnessStep = c.stored;
        // No step gives 5.0, so a factor that was not computed in this round cannot pass as
        // correct.
        device.brightnessFactor = 5.0;
        checkSettings();
        EXPECT_EQ(device.settings.brightnessStep, c.step);
        // Allows for rounding in the last digits, in case the factor is calculated.
        EXPECT_DOUBLE_EQ(device.brightnessFactor, c.factor);
    }
}

// checkSettings is also available as two partial runs. The first repairs the band mode and leaves
// carrier and version alone; the second does the opposite.
TEST_F(CheckSettingsTest, TheTwoRunsRepairTheirOwnSteps) {
    device.settings.bandMode[0] = 2;
    device.settings.ismCarrierKHz = 0;
    checkSettingsBands();
    EXPECT_EQ(device.settings.bandMode[0], 1);
    EXPECT_EQ(device.settings.ismCarrierKHz, 0);
    EXPECT_EQ(device.settings.softwareVersion[0], 0);

    // The first run already repaired the mode, so it is made invalid again to show that the second
    // run does not touch it.
    device.settings.bandMode[0] = 2;
    checkSettingsRest();
    EXPECT_EQ(device.settings.bandMode[0], 2);
    EXPECT_EQ(device.settings.ismCarrierKHz, 915000);
}

TEST_F(CheckSettingsTest, EmptyPlanLeavesNoIndexPastThePlan) {
    // The ten frequencies from the set-up are still in the array; only the count of 0 makes the
    // plan empty.
    setPlan(kPlan, 0, 0, 0);
    SettingsBlock& s = device.settings;
    s.ofdmChannel[1] = 120;
    s.ofdmChannel[2] = 200;
    s.ofdmHarmonic1Hz[1] = 5;
    s.ofdmHarmonic2Hz[2] = 6;
    s.scanMaxChannel = 40;
    checkSettings();
    // Index 0 is a fallback here, not an existing channel. The usual default for the third band,
    // count - 1, would be -1 and wrap to 255 in a byte.
    for (const uint8_t* channels : {s.qamChannel, s.pilotChannel, s.ofdmChannel}) {
        EXPECT_EQ(channels[0], 0);
        EXPECT_EQ(channels[1], 0);
        EXPECT_EQ(channels[2], 0);
    }
    EXPECT_EQ(s.scanMaxChannel, 0);
    // No channel to centre on: the harmonics stay as they were.
    EXPECT_EQ(s.ofdmHarmonic1Hz[1], 5);
    EXPECT_EQ(s.ofdmHarmonic2Hz[2], 6);
}

TEST_F(CheckSettingsTest, PlanBelow200MHzKeepsChannelsInsideIt) {
    // No channel reaches 200 MHz, so both boundary indices equal the count of 3 and point one past
    // the last channel.
    const int32_t low[] = {55000, 61000, 67000};
    setPlan(low, 3, 3, 3);  // neither boundary reached: both at the count
    SettingsBlock& s = device.settings;
    // Index 3 is not above i650, so the band limit alone would accept it; the length of the plan
    // has to be checked as well.
    s.qamChannel[0] = 3;
    checkSettings();
    EXPECT_EQ(s.qamChannel[0], 0);
    // The default i200 would be 3, outside the plan, so the last channel is taken instead.
    EXPECT_EQ(s.qamChannel[1], 2);
    EXPECT_EQ(s.qamChannel[2], 2);
    // Centred on the last channel, 67000 kHz, since the repaired index is used: 64555555 Hz here
    // and 69555555 Hz for the upper harmonic.
    EXPECT_EQ(s.ofdmHarmonic1Hz[1], 67000000 - 2444445);
    EXPECT_EQ(s.ofdmHarmonic2Hz[2], 67000000 + 2555555);
}

TEST_F(CheckSettingsTest, AllZeroSettingsFileThroughTheReader) {
    writeFile("serv/settings", std::vector<uint8_t>(200, 0));
    // The check does not touch the volume, so a zero at the end can only come from the file that
    // replaced this 3.
    device.settings.volume = 3;
    ASSERT_EQ(readSettings(), 1);
    // Needed after the read, since zeros are a complete record to the reader and the defaults come
    // from the check.
    checkSettings();
    EXPECT_EQ(device.settings.volume, 0);
    EXPECT_EQ(device.settings.ismCarrierKHz, 915000);
    EXPECT_EQ(device.settings.calibrationN[1], 1.0f);
    EXPECT_EQ(device.settings.pilotLevelDb[0], -30);
    EXPECT_EQ(device.settings.softwareVersion[2], 8);
}
