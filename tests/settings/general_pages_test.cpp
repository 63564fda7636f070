// The settings list and pages 1 and 6: opening and leaving pages, drop-downs, the identity
// page and the map list, with what they set read back from the settings file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "settings_fixture.h"

namespace {

using GeneralPagesTest = SettingsTest;

// The digit first moves the list cursor and OK then opens that item, so settingsPage must equal
// the digit. A page takes over menuCursor for its own items, which is why leaving has to put the
// page's number back.
TEST_F(GeneralPagesTest, OkOpensEachPageAndLeavingPutsTheListCursorOnIt) {
    switchOn();
    struct Case {
        KeyCode digit;
        uint8_t cursorOnPage;
        KeyCode leave;
    };
    // Page 6 alone opens with its cursor at 0, because it scrolls names and has no numbered items.
    // The leave keys vary so that Exit, F3 and F4 each get a turn.
    const Case cases[] = {{Key1, 1, KeyExit}, {Key2, 1, KeyF4}, {Key3, 1, KeyExit},
                          {Key4, 1, KeyExit}, {Key5, 1, KeyF4}, {Key6, 0, KeyF3}};
    // All six cases share one power-on, so a page that failed to close would also upset the cases
    // after it.
    for (const Case& c : cases) {
        keys({c.digit, KeyOk});
        EXPECT_EQ(device.settingsPage, c.digit);
        EXPECT_EQ(device.fkeyMenuEnabled, 0);
        EXPECT_EQ(device.menuCursor, c.cursorOnPage);
        keys({c.leave});
        EXPECT_EQ(device.settingsPage, 0);
        EXPECT_EQ(device.fkeyMenuEnabled, 1);
        EXPECT_EQ(device.menuCursor, c.digit);
        // Rows count from 0 and items from 1: for Key3 the probe hits at y 290 - 20 * 2 - 10 =
        // 240, which is row 2.
        EXPECT_EQ(highlightedRow(2, 290, 6), c.digit - 1);
    }
}

TEST_F(GeneralPagesTest, GeneralPageCursorWrapsAndDigitsPick) {
    switchOn();
    keys({Key1, KeyOk});
    // From item 1 five presses go 2, 3, 4, 5 and back to 1.
    for (int i = 0; i < 5; ++i) keys({KeyDown});
    EXPECT_EQ(device.menuCursor, 1);
    keys({Key4});
    EXPECT_EQ(device.menuCursor, 4);
    // Up from 4 goes 3, 2, 1 and then wraps to 5.
    keys({KeyUp, KeyUp, KeyUp, KeyUp});
    EXPECT_EQ(device.menuCursor, 5);
}

TEST_F(GeneralPagesTest, DropDownsChangeAtOnceAndOnlyOkClosesThem) {
    switchOn();
    keys({Key1, KeyOk, Key3, KeyOk});
    EXPECT_EQ(device.dropDownOpen, 1);
    // The autostart list stands at x 168..200 with its top on the item's row (250).
    EXPECT_EQ(indexAt(170, 240), 8);  // "Off" is the cursor row
    // The setting follows the cursor before any OK, so the next line reads it while the list is
    // still open.
    keys({KeyDown});
    EXPECT_EQ(device.settings.autostart, 1);
    keys({KeyExit, KeyF4});  // F4 pages down to the last entry, Exit does nothing
    EXPECT_EQ(device.dropDownOpen, 1);
    EXPECT_EQ(device.settings.autostart, 1);
    keys({KeyOk});
    EXPECT_EQ(device.dropDownOpen, 0);
    keys({Key5, KeyOk, KeyDown, KeyOk});
    EXPECT_EQ(device.settings.gpsModule, 1);
    keys({Key4, KeyOk, KeyUp, KeyOk});
    EXPECT_EQ(device.settings.autoDetProfile, 1);

    // The checks so far read memory; these read the file, so they catch a setting that changed but
    // was not stored. It switches the device off and so has to come last.
    const SettingsBlock saved = shutDownAndReadSettings();
    EXPECT_EQ(saved.autostart, 1);
    EXPECT_EQ(saved.gpsModule, 1);
    EXPECT_EQ(saved.autoDetProfile, 1);
}

// `item` is both the digit key pressed and, less one, the index into the value arrays of the test.
struct SoundCase {
    const char* name;
    uint8_t item;
    std::vector<KeyCode> moves;
    uint8_t value;
};

// GoogleTest finds this by argument lookup and names a failing case by it instead of dumping the
// struct's bytes.
void PrintTo(const SoundCase& c, std::ostream* out) {
    *out << c.name;
}

class SoundPageTest : public SettingsTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundPageTest, DropDownMovesTheSettingAndTheFileKeepsIt) {
    const SoundCase& c = GetParam();
    switchOn();
    // The first OK opens page 1, the second its item 1, where the cursor stands on arrival.
    keys({Key1, KeyOk, KeyOk});
    // Stops here if the sub-page is not open, since the keys that follow would act on another
    // page.
    ASSERT_EQ(device.generalSubPage, 1);
    hostKey(static_cast<KeyCode>(c.item));
    keys({KeyOk});
    for (KeyCode k : c.moves) hostKey(k);
    keys({KeyOk});
    // The order must match the item digits on the page: item 4, the buzzer, is read from index 3.
    const uint8_t values[] = {device.settings.volume, device.settings.leakLowLevel,
                              device.settings.leakHighLevel, device.settings.buzzerType,
                              device.settings.communicationAlarm};
    EXPECT_EQ(values[c.item - 1], c.value);
    // The arrays hold copies, so the stored values need a second one, in the same order as the
    // first.
    const SettingsBlock saved = shutDownAndReadSettings();
    const uint8_t stored[] = {saved.volume, saved.leakLowLevel, saved.leakHighLevel,
                              saved.buzzerType, saved.communicationAlarm};
    EXPECT_EQ(stored[c.item - 1], c.value);
}

// Volume has entries 0 to 4: one Up lands on 4, the same entry that Page Down stops at, and Page
// Up from there leads to 0.
INSTANTIATE_TEST_SUITE_P(
    Sound, SoundPageTest,
    ::testing::Values(SoundCase{"VolumeUpWraps", 1, {KeyUp}, 4},
                      SoundCase{"VolumePageDownClamps", 1, {KeyF4}, 4},
                      SoundCase{"VolumePageUpFromLast", 1, {KeyF4, KeyF1}, 0},
                      SoundCase{"LowLevelPageDown", 2, {KeyF4}, 10},
                      SoundCase{"HighLevelTwiceDown", 3, {KeyDown, KeyDown}, 2},
                      SoundCase{"BuzzerWraps", 4, {KeyDown, KeyDown, KeyDown}, 1},
                      SoundCase{"AlarmOn", 5, {KeyUp}, 1}));

// Exit and F4 both leave a sub-page, one key per sub-page here, and the cursor goes back to the
// item that opened it rather than to the top.
TEST_F(GeneralPagesTest, SubPagesReturnToTheirItem) {
    switchOn();
    keys({Key1, KeyOk, KeyOk});
    EXPECT_EQ(device.generalSubPage, 1);
    keys({KeyExit});
    EXPECT_EQ(device.generalSubPage, 0);
    EXPECT_EQ(device.menuCursor, 1);
    keys({Key2, KeyOk});
    EXPECT_EQ(device.generalSubPage, 2);
    keys({KeyF4});
    EXPECT_EQ(device.generalSubPage, 0);
    EXPECT_EQ(device.menuCursor, 2);
    // Item 2 is row 1, probed at y 290 - 20 - 10 = 260.
    EXPECT_EQ(highlightedRow(2, 290, 5), 1);
}

TEST_F(GeneralPagesTest, DeviceIdIsNotEditableAndTechnicianIdIs) {
    switchOn();
    keys({Key1, KeyOk, Key2, KeyOk});
    // A copy is needed because the next key would draw into this same buffer. Equality afterwards
    // shows that OK on item 1 neither opened an entry nor redrew anything differently.
    const std::vector<uint32_t> before(device.display.framebuffer,
                                       device.display.framebuffer + kScreenPixels);
    keys({KeyOk});
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), device.display.framebuffer));

    keys({Key2, KeyOk});
    EXPECT_EQ(device.dropDownOpen, 1);
    EXPECT_EQ(entryText(), "DEMO");
    // F3 empties the field, so "DEMO" does not stay in front. OK types grid cell 12, the home
    // cell, and counting from "a" as 0 that is "m"; F1 then accepts.
    keys({KeyF3, Key4, Key2, KeyOk, KeyF1});  // "42" and the grid's "m"
    EXPECT_EQ(device.dropDownOpen, 0);
    EXPECT_STREQ(device.settings.technicianId, "42m");
    // Fifteen characters at most.
    keys({KeyOk, KeyF3});
    for (int i = 0; i < 20; ++i) keys({Key7});
    EXPECT_EQ(entryText().size(), 15u);
    keys({KeyExit});  // cancel keeps the old identity
    EXPECT_STREQ(device.settings.technicianId, "42m");
    // The device ID is read back too, to show that editing its neighbour left it alone.
    const SettingsBlock saved = shutDownAndReadSettings();
    EXPECT_STREQ(saved.technicianId, "42m");
    EXPECT_STREQ(saved.deviceId, "LM-DEMO-0001");
}

TEST_F(GeneralPagesTest, InfoPageScrollsTheMapNamesByPages) {
    std::filesystem::remove_all(scratch / "map");  // only the twenty maps below
    for (int i = 0; i < 20; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "map/tile%02d.inf", i);
        // Empty files are enough, since only their names are listed. They must exist before
        // switchOn(), as mapCount is checked right after it.
        writeFile(name, {});
    }
    switchOn();
    ASSERT_EQ(device.files.mapCount, 20);
    keys({Key6, KeyOk});
    EXPECT_EQ(device.menuCursor, 0);
    // Fifteen rows of 16 from y 263 down; nothing below the fifteenth.
    EXPECT_EQ(indexAt(0, 263 - 16 * 14 - 8), 8);
    EXPECT_NE(indexAt(1, 21), 8);  // nothing under the fifteenth row
    // "Page Down" shows the last fifteen names, from the sixth on.
    keys({KeyF4});
    EXPECT_EQ(device.menuCursor, 15);
    // The fifteenth row is still drawn: the view starts at index 20 - 15 = 5. Starting at index 15
    // would leave only five rows filled.
    EXPECT_EQ(indexAt(0, 263 - 16 * 14 - 8), 8);
    keys({KeyF1});
    EXPECT_EQ(device.menuCursor, 0);
    keys({KeyExit});
    EXPECT_EQ(device.settingsPage, 0);
}

}  // namespace
