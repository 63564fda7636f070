// Settings pages 3 and 4: band modes with the AERO mapping, channel lists, pilot level and
// code, OFDM harmonics, and the TV standard with its channel plan.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "settings/pilot_frequencies.h"
#include "settings_fixture.h"

namespace {

// PAL B/G plan of the default store: E21 (474 MHz) and E37 (602 MHz).
constexpr uint8_t kE21 = 52;
// Index and channel number run in step, 31 apart: 16 channels of 8 MHz above E21 give 474 + 128 =
// 602 MHz.
constexpr uint8_t kE37 = 68;

// Arrays with one value per band use index 0 for AERO, 1 for MID and 2 for LTE. Mode 0 is off, 1
// QAM, 2 OFDM and 3 pilot, except that AERO on the open page counts its pilot as 2. The items that
// can be opened depend on these modes, so tests set them before pressing keys.
class DetectorSettingsTest : public SettingsTest {
protected:
    // On, with the PAL B/G plan, MID in `midMode` on E21; then page 3 opened.
    void openPage(uint8_t midMode) {
        // The order matters: closing the TV standard list loads the channel plan, and only then
        // does kE21 stand for E21. The MID fields are set directly and before page 3 opens, so the
        // page starts with them.
        switchOn();
        keys({Key4, KeyOk, KeyOk, KeyDown, KeyOk, KeyExit});  // TV standard PAL B/G
        ASSERT_EQ(device.settings.tvStandard, 1);
        ASSERT_STREQ(device.files.channelName[kE21], "E21/474~MHz");
        SettingsBlock& s = device.settings;
        s.bandMode[1] = midMode;
        s.ofdmChannel[1] = kE21;
        s.pilotChannel[1] = kE21;
        keys({Key3, KeyOk});
        ASSERT_EQ(device.settingsPage, 3);
    }
};

// AERO has no OFDM, so its list on the page is off, QAM, pilot, and the pilot sits at 2. Opening
// the page turns the stored 3 into 2 and leaving it turns 2 back into 3. In between,
// device.settings holds the page's number.
TEST_F(DetectorSettingsTest, AeroPilotIsTwoOnThePageAndThreeInTheFile) {
    switchOn();
    device.settings.bandMode[0] = 3;
    keys({Key3, KeyOk});
    EXPECT_EQ(device.settings.bandMode[0], 2);
    // Items 3 and 4 read "Level" and "Code": their rows (243..225, 225..207) carry text.
    keys({Key1, KeyOk});
    EXPECT_EQ(device.dropDownOpen, 1);
    keys({KeyUp, KeyOk});  // Pilot/QAM -> QAM: the list has three entries
    EXPECT_EQ(device.settings.bandMode[0], 1);
    keys({KeyOk, KeyDown, KeyOk});
    EXPECT_EQ(device.settings.bandMode[0], 2);
    keys({KeyExit});
    EXPECT_EQ(device.settings.bandMode[0], 3);
    EXPECT_EQ(device.settingsPage, 0);
    EXPECT_EQ(shutDownAndReadSettings().bandMode[0], 3);
}

// Guards a lost setting: a shut-down on the page wrote the page's 2, read back as QAM.
TEST_F(DetectorSettingsTest, ShutDownOnThePageKeepsAeroPilot) {
    switchOn();
    device.settings.bandMode[0] = 3;
    keys({Key3, KeyOk});
    ASSERT_EQ(device.settings.bandMode[0], 2);
    keys({KeyPower, KeyF4});  // the power key's own write, then "No"
    // The write made by the power key converts only what goes to the file. Memory keeps the 2,
    // because the page is still open after the "No" and its list counts that way.
    EXPECT_EQ(settingsFromFile(readFile("serv/settings")).bandMode[0], 3);
    EXPECT_EQ(device.settings.bandMode[0], 2);
    EXPECT_EQ(device.settingsPage, 3);
    EXPECT_EQ(shutDownAndReadSettings().bandMode[0], 3);
    // Switched on again after a shut-down with the page open, the device must hold the file's 3
    // and not the 2 that was left in memory.
    keys({KeyPower});
    onTimer(4);
    EXPECT_EQ(device.settings.bandMode[0], 3);
}

TEST_F(DetectorSettingsTest, ItemsThatDoNotApplyOpenNothing) {
    openPage(0);  // MID off
    const uint8_t closed[] = {6, 7, 8, 11, 12, 3, 4};
    for (uint8_t item : closed) {
        // Setting the cursor directly also reaches items 11 and 12, which have no single digit
        // key.
        device.menuCursor = item;
        keys({KeyOk});
        EXPECT_EQ(device.dropDownOpen, 0) << int(item);
    }
    device.menuCursor = 2;  // AERO QAM: its channel opens
    keys({KeyOk});
    EXPECT_EQ(device.dropDownOpen, 1);
}

struct LevelCase {
    bool clearFirst;
    const char* typed;
    int16_t stored;
};

class PilotLevelTest : public DetectorSettingsTest,
                       public ::testing::WithParamInterface<LevelCase> {};

// The level is stored as a negative number in -35..-20 whether or not the minus sign was typed:
// "27" after clearing the prefilled "-" still gives -27. "40" is held at -35 and "19" at -20, and
// an empty text gives -20.
TEST_P(PilotLevelTest, LevelIsNegatedAndClamped) {
    const LevelCase& c = GetParam();
    openPage(3);
    keys({Key7, KeyOk});
    ASSERT_EQ(device.dropDownOpen, 1);
    EXPECT_EQ(entryText(), "-");
    if (c.clearFirst) keys({KeyF3});
    type(c.typed);
    keys({KeyOk});
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.settings.pilotLevelDb[1], c.stored);
    keys({KeyExit});
    EXPECT_EQ(shutDownAndReadSettings().pilotLevelDb[1], c.stored);
}

INSTANTIATE_TEST_SUITE_P(Levels, PilotLevelTest,
                         ::testing::Values(LevelCase{false, "40", -35}, LevelCase{false, "19", -20},
                                           LevelCase{false, "27", -27}, LevelCase{true, "40", -35},
                                           LevelCase{true, "27", -27}, LevelCase{true, "", -20}));

TEST_F(DetectorSettingsTest, PilotCodeTwoShowsItsCarriers) {
    openPage(3);
    keys({Key8});
    keys({KeyOk, KeyDown, KeyDown, KeyOk});
    EXPECT_EQ(device.settings.pilotCode[1], 2);
    // The carriers of E21 lie 3 MHz either side of 474 MHz, at 471000 and 477000 kHz. Code 2
    // shifts the first up and the second down by 5 kHz.
    const PilotPair p = pilotFrequencies(1);
    EXPECT_EQ(p.f1KHz, 471005);
    EXPECT_EQ(p.f2KHz, 476995);
    // The f1/f2 box (yellow, upper edge 55) stands while the cursor is on "Code".
    EXPECT_EQ(indexAt(120, 50), 6);
    keys({KeyUp});
    EXPECT_NE(indexAt(120, 50), 6);
}

TEST(PilotFrequencies, CodesPickTheSides) {
    resetDeviceState();
    device.files.channelCount = 2;
    device.files.channelFreq[1] = 474000;
    device.settings.pilotChannel[0] = 1;
    // One row per code, as f1 and f2 around 471000 and 477000 kHz. Code 0 shifts both up by 5,
    // code 1 both down, code 2 draws them together, code 3 apart, and code 4 leaves them
    // unshifted.
    const int32_t expected[5][2] = {
        {471005, 477005}, {470995, 476995}, {471005, 476995}, {470995, 477005}, {471000, 477000}};
    for (uint8_t code = 0; code < 5; ++code) {
        device.settings.pilotCode[0] = code;
        const PilotPair p = pilotFrequencies(0);
        EXPECT_EQ(p.f1KHz, expected[code][0]) << int(code);
        EXPECT_EQ(p.f2KHz, expected[code][1]) << int(code);
    }
}

// Guards a wrapped carrier: a plan entry at either end of the 32-bit range.
TEST(PilotFrequencies, CarriersStopAtTheEndsOfTheRange) {
    resetDeviceState();
    device.files.channelCount = 2;
    device.files.channelFreq[0] = INT32_MIN;
    device.files.channelFreq[1] = INT32_MAX;
    // Code 0 puts the carriers at -2995 and +3005 kHz from the channel. At each end of the range
    // only the carrier that would pass it is held there; the other keeps its exact distance.
    device.settings.pilotCode[0] = 0;
    device.settings.pilotChannel[0] = 0;
    PilotPair p = pilotFrequencies(0);
    EXPECT_EQ(p.f1KHz, INT32_MIN);
    EXPECT_EQ(p.f2KHz, INT32_MIN + 3005);
    device.settings.pilotChannel[0] = 1;
    p = pilotFrequencies(0);
    EXPECT_EQ(p.f1KHz, INT32_MAX - 2995);
    EXPECT_EQ(p.f2KHz, INT32_MAX);
}

struct HarmonicCase {
    const char* typed;
    bool accepted;
    int32_t hz;
};

class HarmonicTest : public DetectorSettingsTest,
                     public ::testing::WithParamInterface<HarmonicCase> {};

// Unlike the pilot level, a harmonic out of range is not clamped: the edit stays open with the
// typed text and the old value remains. The range is the channel's 474 MHz plus and minus 3, both
// ends included, so "477" is taken and "477.000001", 1 Hz more, is refused.
TEST_P(HarmonicTest, HarmonicOutsideItsRangeIsRefused) {
    const HarmonicCase& c = GetParam();
    openPage(2);
    const int32_t was = device.settings.ofdmHarmonic1Hz[1];
    keys({Key7, KeyOk});
    ASSERT_EQ(device.dropDownOpen, 1);
    EXPECT_EQ(device.settingsPages.harmonicMinMhz, 471);
    EXPECT_EQ(device.settingsPages.harmonicMaxMhz, 477);
    keys({KeyF3});
    type(c.typed);
    keys({KeyF1});
    EXPECT_EQ(device.dropDownOpen, c.accepted ? 0 : 1);
    EXPECT_EQ(device.settings.ofdmHarmonic1Hz[1], c.accepted ? c.hz : was);
    if (!c.accepted) {
        EXPECT_EQ(entryText(), c.typed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Harmonics, HarmonicTest,
    ::testing::Values(HarmonicCase{"471", true, 471000000}, HarmonicCase{"477", true, 477000000},
                      HarmonicCase{"474.25", true, 474250000}, HarmonicCase{"470.5", false, 0},
                      HarmonicCase{"477.000001", false, 0}, HarmonicCase{"", false, 0}));

TEST_F(DetectorSettingsTest, NewOfdmChannelResetsItsHarmonics) {
    openPage(2);
    // One step below the target, so that a single KeyDown arrives at E37. The change of channel is
    // what sets the harmonics.
    device.settings.ofdmChannel[1] = kE37 - 1;
    keys({Key6, KeyOk, KeyDown, KeyOk});
    EXPECT_EQ(device.settings.ofdmChannel[1], kE37);
    // The defaults lie 2444445 Hz below and 2555555 Hz above the channel: 602000000 - 2444445 =
    // 599555555. For E21 the same distances give 471555555 and 476555555.
    EXPECT_EQ(device.settings.ofdmHarmonic1Hz[1], 599555555);
    EXPECT_EQ(device.settings.ofdmHarmonic2Hz[1], 604555555);
    // The LTE band's harmonics follow their own channel.
    device.settings.bandMode[2] = 2;
    device.settings.ofdmChannel[2] = kE21 + 1;
    // KeyDown from item 9 reaches item 10, the LTE channel.
    keys({Key9, KeyDown, KeyOk, KeyUp, KeyOk});
    EXPECT_EQ(device.settings.ofdmChannel[2], kE21);
    EXPECT_EQ(device.settings.ofdmHarmonic1Hz[2], 471555555);
    const SettingsBlock saved = shutDownAndReadSettings();
    EXPECT_EQ(saved.ofdmHarmonic2Hz[1], 604555555);
    EXPECT_EQ(saved.ofdmHarmonic2Hz[2], 476555555);
}

// Guards a wrapped harmonic: "OFDM harmonic 1 -2096.411741 MHz" for a 2201 MHz channel.
TEST_F(DetectorSettingsTest, HarmonicsOfAChannelAbove2147MHzStopAtTheRangeEnd) {
    openPage(2);
    // 2201000 kHz is 2201000000 Hz, beyond the 2147483647 that an int32_t holds. Even the lower
    // harmonic, 2198555555 Hz, does not fit, so both stop at INT32_MAX.
    device.files.channelFreq[kE37] = 2201000;
    device.settings.ofdmChannel[1] = kE37 - 1;
    keys({Key6, KeyOk, KeyDown, KeyOk});
    ASSERT_EQ(device.settings.ofdmChannel[1], kE37);
    EXPECT_EQ(device.settings.ofdmHarmonic1Hz[1], INT32_MAX);
    EXPECT_EQ(device.settings.ofdmHarmonic2Hz[1], INT32_MAX);
    // A typed harmonic within the channel's 2198..2204 MHz is held to the range too.
    keys({Key7, KeyOk});
    ASSERT_EQ(device.dropDownOpen, 1);
    EXPECT_EQ(device.settingsPages.harmonicMinMhz, 2198);
    keys({KeyF3});
    // Within the limits in MHz, so the entry is accepted and closes; the value is held to
    // INT32_MAX only when it becomes Hz.
    type("2200");
    keys({KeyF1});
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_EQ(device.settings.ofdmHarmonic1Hz[1], INT32_MAX);
}

TEST_F(DetectorSettingsTest, MidChannelListSpansFromTheFirstChannelAbove200MHz) {
    openPage(1);
    const uint8_t first = device.files.firstIndex200;
    const uint8_t last = static_cast<uint8_t>(device.files.channelCount - 1);
    device.settings.qamChannel[1] = first;
    // At the two ends the list behaves differently: KeyUp on the first channel stays there, while
    // KeyDown on the last one returns to the first.
    keys({Key6, KeyOk, KeyUp});
    EXPECT_EQ(device.settings.qamChannel[1], first);
    device.settings.qamChannel[1] = last;
    keys({KeyDown});
    EXPECT_EQ(device.settings.qamChannel[1], first);
    keys({KeyOk});
    EXPECT_EQ(device.dropDownOpen, 0);
}

TEST_F(DetectorSettingsTest, AeroChannelListEndsBelow650MHz) {
    openPage(1);
    device.settings.qamChannel[0] = 0;
    keys({Key2, KeyOk, KeyUp});
    // firstIndex650 is the first channel outside the AERO list, so the last one allowed is the
    // index before it. This list wraps in both directions.
    EXPECT_EQ(device.settings.qamChannel[0], device.files.firstIndex650 - 1);
    keys({KeyDown});
    EXPECT_EQ(device.settings.qamChannel[0], 0);
}

TEST_F(DetectorSettingsTest, TvStandardReloadsThePlanAndLteOptionsAreSaved) {
    switchOn();
    EXPECT_EQ(device.files.channelCount, 134);  // NTSC
    // KeyF4 steps the open list back from the first standard to the last, and tvStandard changes
    // at once. The channel plan is the old one until KeyOk closes the list, because KeyExit does
    // not close it.
    keys({Key4, KeyOk, KeyOk, KeyF4});
    EXPECT_EQ(device.settings.tvStandard, 2);
    EXPECT_EQ(device.files.channelCount, 134);  // only closing the list reloads
    keys({KeyExit});
    EXPECT_EQ(device.dropDownOpen, 1);
    keys({KeyOk});
    EXPECT_EQ(device.files.channelCount, 99);  // PAL D/K
    // Each group picks an item, opens its list, moves one entry and closes it with KeyOk. The
    // three LTE options are read back from the file below.
    keys({Key2, KeyOk, KeyDown, KeyOk, Key3, KeyOk, KeyUp, KeyOk, Key4, KeyOk, KeyF4, KeyOk});
    keys({KeyExit});
    EXPECT_EQ(device.menuCursor, 4);
    const SettingsBlock saved = shutDownAndReadSettings();
    EXPECT_EQ(saved.tvStandard, 2);
    EXPECT_EQ(saved.lteLevel, 1);
    EXPECT_EQ(saved.lteSawBpf, 1);
    EXPECT_EQ(saved.lteStandard, 1);
}

}  // namespace
