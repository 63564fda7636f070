/*
 * Runs tables of key presses through the two cursor movement rules and compares the cursor
 * afterwards. moveCursor counts items from 1 and gives its result through the reference alone;
 * moveCursorPaged counts from 0 and also returns whether the key was a movement key for a list
 * with items. Single steps wrap round at the ends under both rules, while page steps stop there.
 */
#include <gtest/gtest.h>

#include "display/cursor.h"

namespace {

struct MenuCase {
    KeyCode code;
    uint8_t from;
    uint8_t to;
};

// A digit beyond the count, such as Key5 with three items, leaves the cursor alone, and so does
// Key0, since items start at 1.
TEST(MoveCursor, TopLevelMenuRuleWithThreeItems) {
    const MenuCase cases[] = {
        {KeyUp, 1, 3}, {KeyUp, 2, 1}, {KeyUp, 3, 2},   {KeyDown, 1, 2}, {KeyDown, 3, 1},
        {Key2, 1, 2},  {Key3, 1, 3},  {Key1, 3, 1},    {Key5, 1, 1},    {Key4, 2, 2},
        {Key0, 2, 2},  {KeyOk, 2, 2}, {KeyLeft, 2, 2}, {KeyF1, 2, 2},   {KeySpace, 2, 2},
    };
    for (const MenuCase& c : cases) {
        uint8_t cursor = c.from;
        moveCursor(c.code, cursor, 3);
        // int{} makes the uint8_t start position print as a number; streamed directly it would
        // appear as a character.
        EXPECT_EQ(cursor, c.to) << "key " << int{c.code} << " from " << int{c.from};
    }
}

TEST(MoveCursor, OnlyDigitKeysPickItemsInLongMenus) {
    uint8_t cursor = 1;
    moveCursor(KeySpace, cursor, 12);  // code 10 is the space key, not item 10
    EXPECT_EQ(cursor, 1);
    moveCursor(Key9, cursor, 12);
    EXPECT_EQ(cursor, 9);
}

TEST(MoveCursor, EmptyMenuLeavesTheCursor) {
    uint8_t cursor = 1;
    moveCursor(KeyUp, cursor, 0);
    moveCursor(KeyDown, cursor, 0);
    EXPECT_EQ(cursor, 1);
}

struct PagedCase {
    KeyCode code;
    int32_t count;
    int32_t page;
    uint8_t from;
    uint8_t to;
    int32_t result;
};

// Page Down from 10 aims at 10 + 10 = 20 and is held at 19, whereas KeyUp from 0 wraps to 19. The
// result is 1 for a movement key even when a one-item list leaves the cursor at 0.
TEST(MoveCursorPaged, LongListRuleWithPaging) {
    const PagedCase cases[] = {
        {KeyF4, 5, 10, 0, 4, 1},  // "Page Down" past the end stops at the last item
        {KeyF1, 5, 10, 4, 0, 1},  // "Page Up" past the start stops at the first
        {KeyF4, 20, 10, 5, 15, 1},  {KeyF4, 20, 10, 9, 19, 1}, {KeyF4, 20, 10, 10, 19, 1},
        {KeyF1, 20, 10, 15, 5, 1},  {KeyF1, 20, 10, 11, 1, 1}, {KeyF1, 20, 10, 10, 0, 1},
        {KeyUp, 20, 10, 0, 19, 1},  {KeyUp, 20, 10, 7, 6, 1},  {KeyDown, 20, 10, 19, 0, 1},
        {KeyDown, 20, 10, 3, 4, 1}, {KeyOk, 20, 10, 3, 3, 0},  {Key5, 20, 10, 3, 3, 0},
        {KeyF2, 20, 10, 3, 3, 0},   {KeyDown, 1, 10, 0, 0, 1}, {KeyUp, 1, 10, 0, 0, 1},
    };
    for (const PagedCase& c : cases) {
        uint8_t cursor = c.from;
        // The call changes the cursor, so it must run before the position is checked below.
        EXPECT_EQ(moveCursorPaged(c.code, cursor, c.count, c.page), c.result)
            << "key " << int{c.code} << " from " << int{c.from} << " of " << c.count;
        EXPECT_EQ(cursor, c.to) << "key " << int{c.code} << " from " << int{c.from} << " of "
                                << c.count;
    }
}

TEST(MoveCursorPaged, EmptyListChangesNothing) {
    for (KeyCode code : {KeyUp, KeyDown, KeyF1, KeyF4}) {
        uint8_t cursor = 0;
        EXPECT_EQ(moveCursorPaged(code, cursor, 0, 10), 0);
        EXPECT_EQ(cursor, 0);
    }
}

TEST(MoveCursorPaged, CursorStaysWithinTheList) {
    // A cursor left beyond the end by a list that shrank comes back into it.
    uint8_t cursor = 30;
    // 30 + 1 is past the last item, 19, so the step wraps to 0.
    moveCursorPaged(KeyDown, cursor, 20, 10);
    EXPECT_EQ(cursor, 0);
    cursor = 30;
    // 30 - 10 = 20 is still one past the end, so the page step is held at 19.
    moveCursorPaged(KeyF1, cursor, 20, 10);
    EXPECT_EQ(cursor, 19);
}

}  // namespace
