// The on-screen text entry: grid cursor rules, typing by mode, the accept rule, and the
// field, text cursor and grid as drawn.
#include "settings/text_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device_fixture.h"
#include "display/framebuffer.h"
#include "runtime/device_state.h"

namespace {

// Calls the text entry functions directly, without powering the instrument on or opening a
// settings page.
class TextEntryTest : public DeviceTest {
protected:
    // The palette and drawing state are set up before any test draws, and the reset gives every
    // test letters mode, an empty text and grid cursor 12.
    void SetUp() override {
        DeviceTest::SetUp();
        initPalette();
        initDrawingState();
        device.brightnessFactor = 1.0;
        resetTextEntry();
    }
    // A reference into the device state, so what a test writes here is what the entry functions
    // read.
    TextEntry& e() { return device.settingsPages.entry; }
    std::string text() { return e().entryText; }
    // Sends the keys straight to textEntryKey, so accept and cancel, which textEntryAccept
    // decides, never come into play.
    void type(std::initializer_list<KeyCode> codes, int32_t max = 30) {
        for (KeyCode c : codes) textEntryKey(c, max);
    }
    // True when some pixel of the 8 x 12 character cell at (x, y) has colour `ink`.
    bool cellHas(int x, int y, uint8_t ink) {
        // Looks for a colour anywhere in the cell, so a test can tell that a character was drawn
        // without depending on the font's shapes. y grows upwards.
        for (int dx = 0; dx < 8; ++dx) {
            for (int dy = 0; dy < 12; ++dy) {
                if (indexAt(x + dx, y + dy) == ink) return true;
            }
        }
        return false;
    }
};

TEST_F(TextEntryTest, PowerOnValues) {
    // Fills every byte with a value that none of the expected ones equals, so a field the reset
    // forgot would show.
    std::memset(&e(), 0x5A, sizeof e());
    resetTextEntry();
    EXPECT_EQ(text(), "");
    // Cells count by row, five to a row: 12 is row 2, column 2, the letter "m".
    EXPECT_EQ(e().gridCursor, 12);
    EXPECT_EQ(e().capsOn, 0);
    EXPECT_EQ(e().entryMode, 0);
    EXPECT_EQ(e().negative, 0);
    EXPECT_EQ(e().spaceIsPoint, 0);
}

struct GridCase {
    uint8_t from;
    KeyCode key;
    uint8_t to;
};

// The grid is 5 x 6 and stops at its edges; arrows never type, in any mode.
const GridCase kGridCases[] = {
    {12, KeyDown, 17}, {12, KeyUp, 7},    {12, KeyLeft, 11}, {12, KeyRight, 13}, {4, KeyRight, 4},
    {9, KeyRight, 9},  {5, KeyLeft, 5},   {0, KeyLeft, 0},   {2, KeyUp, 2},      {27, KeyDown, 27},
    {29, KeyDown, 29}, {25, KeyDown, 25}, {24, KeyDown, 29}, {29, KeyRight, 29}};

// Down and Up add or take 5, Right and Left 1. 24 goes down to 29, but 25 is in the last row and
// stays. 4 stays on Right although cell 5 exists, as a row's end does not run on into the next.
TEST_F(TextEntryTest, ArrowsMoveTheGridCursorWithinTheGrid) {
    for (uint8_t mode = 0; mode < 3; ++mode) {
        for (const GridCase& c : kGridCases) {
            e().entryMode = mode;
            e().gridCursor = c.from;
            // Set again for every case, so a key that typed something cannot spoil the cases after
            // it.
            setEntryText("ab");
            textEntryKey(c.key, 30);
            EXPECT_EQ(e().gridCursor, c.to) << int(c.from) << " key " << int(c.key);
            EXPECT_EQ(text(), "ab");
        }
    }
}

TEST_F(TextEntryTest, OkTypesTheGridCellAndTheCursorReturnsHome) {
    // 12 + 5 + 5 + 1 = 23, which is "x" counted from "a" as 0.
    type({KeyDown, KeyDown, KeyRight});
    EXPECT_EQ(e().gridCursor, 23);
    type({KeyOk});
    EXPECT_EQ(text(), "x");
    EXPECT_EQ(e().gridCursor, 12);
    // 12 - 5 - 5 - 1 - 1 = 0. F2 switches to capitals, which then stay on for the cells below.
    type({KeyF2, KeyUp, KeyUp, KeyLeft, KeyLeft, KeyOk});  // capitals, cell 0
    EXPECT_EQ(text(), "xA");
    // Cells 26 to 29 hold signs, which capitals leave as they are: 29 is "/" and 26 is "&".
    e().gridCursor = 29;
    type({KeyOk});
    e().gridCursor = 26;
    type({KeyOk});
    EXPECT_EQ(text(), "xA/&");
    // The cursor returns home after KeyClear too, and after a key not taken for length.
    e().gridCursor = 3;
    type({KeyClear});
    EXPECT_EQ(e().gridCursor, 12);
    EXPECT_EQ(text(), "xA/");
}

// Modes are 0 for letters, 1 for numbers and 2 for signed numbers. spaceIsPoint matters in letters
// mode; the other two type a point even with it at 0.
struct TypingCase {
    const char* name;
    uint8_t mode;
    uint8_t spaceIsPoint;
    KeyCode key;
    const char* before;
    const char* after;
};

const TypingCase kTyping[] = {
    {"digit", 0, 0, Key7, "a", "a7"},
    {"blank in letters", 0, 0, KeySpace, "a", "a "},
    {"point in letters", 0, 1, KeySpace, "a", "a."},
    {"point in numbers", 1, 0, KeySpace, "1", "1."},
    {"point in signed", 2, 0, KeySpace, "-1", "-1."},
    {"ok types nothing in numbers", 1, 0, KeyOk, "1", "1"},
    {"F1 types nothing in numbers", 1, 0, KeyF1, "1", "1"},
    {"F1 types nothing in letters", 0, 0, KeyF1, "a", "a"},
    {"clear on empty", 0, 0, KeyClear, "", ""},
    {"clear removes one", 1, 0, KeyClear, "123", "12"},
    {"clear all", 1, 0, KeyF3, "123", ""},
    {"exit", 0, 0, KeyExit, "ab", "ab"},
    {"tick", 0, 0, EventTick, "ab", "ab"},
    {"redraw", 0, 0, EventRedraw, "ab", "ab"},
    {"power", 0, 0, KeyPower, "ab", "ab"},
    {"F4", 1, 0, KeyF4, "12", "12"},
};

// F1, F4 and Exit must leave the text alone here, because they end an entry through
// textEntryAccept and the caller still needs the text as it stood.
TEST_F(TextEntryTest, KeysTypeByMode) {
    for (const TypingCase& c : kTyping) {
        e().entryMode = c.mode;
        e().spaceIsPoint = c.spaceIsPoint;
        setEntryText(c.before);
        textEntryKey(c.key, 30);
        EXPECT_EQ(text(), c.after) << c.name;
    }
}

TEST_F(TextEntryTest, MaxLengthStopsTyping) {
    e().entryMode = 1;
    // The fourth digit is dropped; the first three are kept.
    type({Key1, Key2, Key3, Key4}, 3);
    EXPECT_EQ(text(), "123");
    // A max beyond the buffer still leaves the terminator in it.
    setEntryText("");
    // Stops at 63 characters, which with the terminator fill 64 bytes, although the caller allowed
    // 200.
    for (int i = 0; i < 100; ++i) textEntryKey(Key5, 200);
    EXPECT_EQ(text().size(), 63u);
}

// The sign owns the first place: F1 swaps "-" and a blank there instead of inserting or removing a
// character. So the text goes "", "-", " ", " 3", "-3", and the digits never shift.
TEST_F(TextEntryTest, SignedEntryTogglesItsFirstCharacter) {
    e().entryMode = 2;
    type({KeyF1});
    EXPECT_EQ(text(), "-");
    EXPECT_EQ(e().negative, 1);
    type({KeyF1});
    EXPECT_EQ(text(), " ");
    EXPECT_EQ(e().negative, 0);
    type({Key3, KeyF1});
    EXPECT_EQ(text(), "-3");
}

// byMode is indexed by entryMode. The results are 0 to go on editing, 1 to accept and 2 to cancel.
struct AcceptCase {
    KeyCode key;
    int32_t byMode[3];
};

// F1 accepts except in signed mode, where it toggles the sign and OK accepts instead. In letters
// mode OK is taken by the grid.
const AcceptCase kAccept[] = {{KeyExit, {2, 2, 2}},  {KeyF4, {2, 2, 2}},    {KeyF1, {1, 1, 0}},
                              {KeyOk, {0, 0, 1}},    {Key1, {0, 0, 0}},     {KeyF2, {0, 0, 0}},
                              {KeyClear, {0, 0, 0}}, {EventTick, {0, 0, 0}}};

TEST_F(TextEntryTest, AcceptRuleClosesTheEditOnAcceptAndCancel) {
    for (const AcceptCase& c : kAccept) {
        for (uint8_t mode = 0; mode < 3; ++mode) {
            e().entryMode = mode;
            // Opened again on each pass, because accept and cancel both close it.
            device.dropDownOpen = 1;
            EXPECT_EQ(textEntryAccept(c.key), c.byMode[mode])
                << int(c.key) << " mode " << int(mode);
            EXPECT_EQ(device.dropDownOpen, c.byMode[mode] == 0 ? 1 : 0);
        }
    }
}

TEST_F(TextEntryTest, FieldShowsTheLastVisibleCharactersAndTheTextCursor) {
    clearScreen();
    setEntryText("abcdef");
    drawTextEntry(80, 160, 10, 200, 120, 220, 4, 10);
    // White field framed in 8; "cdef" from x 12, the cursor line after 4 characters.
    EXPECT_EQ(indexAt(11, 215), 1);
    // The frame is checked on the left edge, x 10, and on the right edge, x 120.
    EXPECT_EQ(indexAt(10, 210), 8);
    EXPECT_EQ(indexAt(120, 210), 8);
    // Six characters with room for four: the field drops "ab" and shows the end, where typing goes
    // on.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(cellHas(12 + 8 * k, 203, 0)) << k;
    // Starts at y 206 to stay clear of the text cursor, which is a line at y 205.
    EXPECT_FALSE(cellHas(12 + 8 * 4, 206, 0));
    // The cursor line runs from x 45 to 51, and x 52 is white again.
    for (int x = 10 + 8 * 4 + 3; x <= 10 + 8 * 4 + 9; ++x) EXPECT_EQ(indexAt(x, 205), 0) << x;
    EXPECT_EQ(indexAt(10 + 8 * 4 + 10, 205), 1);

    // At max length there is no text cursor.
    clearScreen();
    // Three characters with a maximum of 3: nothing more can be typed, so x 37 to 43 stay white.
    setEntryText("abc");
    drawTextEntry(80, 160, 10, 200, 120, 220, 4, 3);
    for (int x = 10 + 8 * 3 + 3; x <= 10 + 8 * 3 + 9; ++x) EXPECT_EQ(indexAt(x, 205), 1) << x;
}

TEST_F(TextEntryTest, MaskedFieldShowsOneStarPerCharacter) {
    clearScreen();
    setEntryText("4682");
    drawTextEntry(80, 160, 0, 200, 239, 220, 28, 30, true);
    // Copied because the second drawing goes into the same plane. Comparing whole planes shows
    // that masking changes the characters only, not the field or the grid.
    std::vector<uint8_t> masked(device.display.indexPlane,
                                device.display.indexPlane + kScreenPixels);
    clearScreen();
    setEntryText("****");
    drawTextEntry(80, 160, 0, 200, 239, 220, 28, 30, false);
    EXPECT_TRUE(std::equal(masked.begin(), masked.end(), device.display.indexPlane));
}

TEST_F(TextEntryTest, GridIsDrawnInLettersModeOnlyWithTheCursorCellFilled) {
    clearScreen();
    e().gridCursor = 23;  // "x": column 3, row 4
    drawTextEntry(80, 160, 0, 200, 239, 220, 28, 30);
    EXPECT_EQ(indexAt(81, 65), 1);   // inside the box (80, 64)..(160, 160)
    EXPECT_EQ(indexAt(80, 100), 8);  // its frame
    // Cells are 16 apart, rows going down from the top: x = 80 + 4 + 48 = 132 and y = 160 - 15 -
    // 64 = 81. The two corners checked next, (128, 80) and (144, 96), bound the filled cell.
    const int x = 80 + 4 + 16 * 3;
    const int y = 160 - 15 - 16 * 4;
    EXPECT_EQ(indexAt(x - 4, y - 1), 8);
    EXPECT_EQ(indexAt(x + 12, y + 15), 8);
    EXPECT_TRUE(cellHas(x, y, 1));     // the selected character in white
    EXPECT_TRUE(cellHas(84, 145, 0));  // "a" in ink

    clearScreen();
    // In numbers mode the same spots must be free of the letter "a" and of the box's frame.
    e().entryMode = 1;
    drawTextEntry(80, 160, 0, 200, 239, 220, 28, 30);
    EXPECT_FALSE(cellHas(84, 145, 0));
    EXPECT_NE(indexAt(80, 100), 8);
}

// Drawing is not read-only in signed mode: on an empty text it puts a blank in the sign place and
// clears `negative`, so that the two agree.
TEST_F(TextEntryTest, SignedEntryHoldsItsSignPlaceWhenDrawn) {
    clearScreen();
    e().entryMode = 2;
    e().negative = 1;
    drawTextEntry(80, 160, 0, 200, 239, 220, 3, 3);
    EXPECT_EQ(text(), " ");
    EXPECT_EQ(e().negative, 0);
}

}  // namespace
