// The walk over a mode's overlays: the top open one takes the keys, the top one drawn over
// the screen is the one shown again, and closing reaches every row.
#include "runtime/overlays.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One flag for each row of kRows, and a log of the handlers that ran. They stand outside the
// fixture because the rows' lambdas capture nothing.
bool open[3];
std::string heard;

void drawUpper() {
    heard += "draw upper;";
}

// The three key handlers return 7, 8 and 9, so the result alone tells which row answered.
HandlerResult upperKeys(KeyCode code) {
    heard += "upper " + std::to_string(code) + ";";
    return 7;
}

HandlerResult middleKeys(KeyCode code) {
    heard += "middle " + std::to_string(code) + ";";
    return 8;
}

void drawLower() {
    heard += "draw lower;";
}

HandlerResult lowerKeys(KeyCode code) {
    heard += "lower " + std::to_string(code) + ";";
    return 9;
}

// The middle row is part of the screen's own picture.
constexpr Overlay kRows[] = {
    {[] { return open[0]; }, drawUpper, upperKeys, [] { open[0] = false; }, true},
    {[] { return open[1]; }, nullptr, middleKeys, [] { open[1] = false; }, false},
    {[] { return open[2]; }, drawLower, lowerKeys, [] { open[2] = false; }, true},
};

class OverlaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flags and the log outlive a single test, so what one test opened would otherwise
        // reach the next.
        open[0] = open[1] = open[2] = false;
        heard.clear();
    }
};

TEST_F(OverlaysTest, AnUncoveredScreenKeepsItsKeys) {
    // Starts at 5 so that the check below expects overlayKeys to write ResultNone even when no row
    // is open.
    HandlerResult result = 5;
    EXPECT_FALSE(overlayKeys(kRows, KeyOk, result));
    EXPECT_EQ(result, ResultNone);
    EXPECT_EQ(topOverlay(kRows), nullptr);
    EXPECT_FALSE(overlayDrawnOver(kRows));
    EXPECT_EQ(heard, "");
}

TEST_F(OverlaysTest, OnlyTheTopOpenOverlayHearsTheCode) {
    // Row order decides: row 1 answers although row 2 is open too, until row 0 opens above both.
    open[1] = open[2] = true;
    HandlerResult result = ResultNone;
    EXPECT_TRUE(overlayKeys(kRows, KeyF4, result));
    EXPECT_EQ(result, 8);
    EXPECT_EQ(heard, "middle 22;");
    open[0] = true;
    heard.clear();
    EXPECT_TRUE(overlayKeys(kRows, KeyF1, result));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(heard, "upper 19;");
}

TEST_F(OverlaysTest, TheOverlayShownAgainIsTheTopOneDrawnOverTheScreen) {
    open[1] = true;
    EXPECT_EQ(topOverlay(kRows), &kRows[1]);
    EXPECT_EQ(topDrawnOverlay(kRows), nullptr);
    EXPECT_FALSE(overlayDrawnOver(kRows));
    // Row 1 is still open and above row 2, but it is not drawn over the screen, so the search for
    // a drawn overlay passes it by.
    open[2] = true;
    ASSERT_EQ(topDrawnOverlay(kRows), &kRows[2]);
    EXPECT_TRUE(overlayDrawnOver(kRows));
    open[0] = true;
    EXPECT_EQ(topDrawnOverlay(kRows), &kRows[0]);
}

TEST_F(OverlaysTest, ClosingReachesEveryRow) {
    open[0] = open[1] = open[2] = true;
    closeOverlays(kRows);
    EXPECT_FALSE(open[0]);
    EXPECT_FALSE(open[1]);
    EXPECT_FALSE(open[2]);
    // Closing calls no draw or key handler, so the log stays empty.
    EXPECT_EQ(heard, "");
}

TEST_F(OverlaysTest, ClosingTheBoxesLeavesTheQuestionsOpen) {
    open[0] = open[1] = open[2] = true;
    // Only the row whose last field is false is closed; the two drawn over the screen stay open.
    closeBoxes(kRows);
    EXPECT_TRUE(open[0]);
    EXPECT_FALSE(open[1]);
    EXPECT_TRUE(open[2]);
    EXPECT_EQ(heard, "");
}

}  // namespace
