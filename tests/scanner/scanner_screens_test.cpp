#include "scanner/graph_view.h"
#include "storage/trace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "instrument/dispatch.h"
#include "measurement/channel_level.h"
#include "scanner/scanner_keys.h"
#include "scanner/scanner_levels.h"
#include "scanner_fixture.h"

namespace {

using ScannerScreens = ScannerTest;

TEST_F(ScannerScreens, EnteringShowsTheStartScreenThenTheGraphOneSecondLater) {
    device.settings.scanMinChannel = 4;
    device.settings.scanMaxChannel = 11;
    device.scanner.scanMaxHold = 1;
    hostKey(KeyOk);
    EXPECT_EQ(device.OperationMode, 2);
    EXPECT_EQ(device.ModeScreen, 0);
    EXPECT_EQ(device.scanner.scanMarker, 7);
    EXPECT_EQ(device.scanner.scanMaxHold, 0);
    EXPECT_TRUE(shell.running(2));
    EXPECT_TRUE(shell.running(5));
    EXPECT_NEAR(device.scanner.levelOffsetDb, -80.288, 0.0005);

    // Keys and ticks other than 104 leave the start screen alone.
    hostKey(KeyF1);
    EXPECT_EQ(dispatchInternal(EventRedraw), 0);
    EXPECT_EQ(device.ModeScreen, 0);

    onTimer(5);
    EXPECT_EQ(device.ModeScreen, 3);
    EXPECT_EQ(device.menuCursor, 4);
    EXPECT_EQ(device.scanner.scanView, 0);
    EXPECT_EQ(indexAt(kPlotLeft, 200), 0);  // the frame
    EXPECT_EQ(indexAt(kPlotRight, 200), 0);
    EXPECT_EQ(indexAt(100, kPlotBottom), 0);
}

TEST_F(ScannerScreens, TickMeasuresEveryChannelAndDrawsItsBar) {
    enterGraphView();
    onTimer(2);
    const ScannerState& s = device.scanner;
    for (int i = 0; i < kChannels; ++i) {
        EXPECT_EQ(s.level[i], channelLevel(i)) << i;
        EXPECT_GT(s.level[i], -90.0f) << i;
    }
    // Each bar stands in its column from the frame's foot to its level.
    for (int i = 0; i < kChannels; ++i) {
        const int32_t x = kPlotLeft + static_cast<int32_t>((6000.0 * i) * (200.0 / 114000.0));
        EXPECT_EQ(channelColumn(i), x);
        const int32_t y = levelRow(s.level[i]);
        if (y > kPlotBottom + 1) {
            EXPECT_EQ(indexAt(x, kPlotBottom + 1), 4) << i;
        }
    }
    EXPECT_EQ(channelColumn(kChannels - 1), kPlotRight);
    EXPECT_DOUBLE_EQ(s.scanThreshold, spanMinimum(s.level) + 10.0);
    // The dotted threshold: every other pixel across the frame.
    const int32_t yt = levelRow(s.scanThreshold);
    EXPECT_TRUE(indexAt(kPlotLeft + 1, yt) == 2 || indexAt(kPlotLeft + 2, yt) == 2);
}

TEST_F(ScannerScreens, AxesScaleAndGridFollowTheReferenceLevel) {
    device.settings.scanRefLevel = 0;
    enterGraphView();
    EXPECT_EQ(graphTopDb(), -10);
    EXPECT_EQ(indexAt(60, 123 + 18 * 3), 10);  // grid line away from any bar
    device.settings.scanRefLevel = 3;
    dispatchKey(EventRedraw);
    EXPECT_EQ(graphTopDb(), 20);
    // Level 20 sits on the frame's top, 20 - 50 on its foot, anything lower is held there.
    EXPECT_EQ(levelRow(20.0), kPlotTop);
    EXPECT_EQ(levelRow(-30.0), kPlotBottom);
    EXPECT_EQ(levelRow(-100.0), kPlotBottom);
    EXPECT_EQ(levelRow(0.0), kPlotTop - 72);
}

TEST_F(ScannerScreens, MaxHoldStartsFromTheCurrentLevelsAndForgetsWhenSwitchedOff) {
    enterGraphView();
    setRawPowers(2000000);
    dispatchKey(EventLevelRefresh);
    const float high = device.scanner.level[3];
    hostKey(KeyF3);
    EXPECT_EQ(device.scanner.scanMaxHold, 1);
    EXPECT_EQ(device.scanner.maxHoldLevel[3], high);
    setRawPowers(200000);
    dispatchInternal(EventTick);
    EXPECT_LT(device.scanner.level[3], high);
    EXPECT_EQ(device.scanner.maxHoldLevel[3], high);
    // The square of the held level, in colour 2 outlined in 0.
    const int32_t x = channelColumn(3);
    const int32_t ym = levelRow(high);
    EXPECT_EQ(indexAt(x, ym), 2);
    EXPECT_EQ(indexAt(x - 2, ym), 0);

    hostKey(KeyF3);  // off
    hostKey(KeyF3);  // on again: from the current, lower level
    EXPECT_EQ(device.scanner.maxHoldLevel[3], device.scanner.level[3]);
}

// Lower edge of list-view row k (0 = first under the header).
int32_t listRowBottom(int k) {
    return 303 - 16 * k - 16;
}

// The ink of the level text in list row k: 2, 5, or 0 when none is found.
uint8_t levelInk(const ScannerTest& t, int k, uint8_t (*at)(const ScannerTest&, int, int)) {
    for (int y = listRowBottom(k) + 1; y < listRowBottom(k) + 16; ++y) {
        for (int x = 131; x < 239; ++x) {
            const uint8_t i = at(t, x, y);
            if (i == 2 || i == 5) return i;
        }
    }
    return 0;
}

class ScannerList : public ScannerTest {
public:
    static uint8_t at(const ScannerTest& t, int x, int y) {
        return static_cast<const ScannerList&>(t).indexAt(x, y);
    }
};

TEST_F(ScannerList, LevelAboveTheThresholdIsRedEqualIsGreen) {
    enterGraphView();
    for (int i = 0; i < kChannels; ++i) device.scanner.level[i] = -40.0f;
    device.scanner.level[1] = -29.75f;
    device.scanner.level[2] = -30.0f;
    device.scanner.scanThreshold = -30.0;
    device.scanner.scanMarker = 0;
    hostKey(KeyF1);
    EXPECT_EQ(device.scanner.scanView, 1);
    EXPECT_STREQ(device.files.levelText[1], " -29.7 dBmV");
    EXPECT_EQ(levelInk(*this, 1, at), 2);
    EXPECT_EQ(levelInk(*this, 2, at), 5);
    EXPECT_EQ(levelInk(*this, 3, at), 5);
    // The marker's row is highlighted, the others white.
    EXPECT_EQ(indexAt(120, listRowBottom(0) + 2), 8);
    EXPECT_EQ(indexAt(120, listRowBottom(1) + 2), 1);
}

TEST_F(ScannerList, PagingMovesSeventeenAndStopsAtTheSpansEnds) {
    device.settings.scanMinChannel = 2;
    device.settings.scanMaxChannel = 19;
    enterGraphView();
    hostKey(KeyF1);
    const struct {
        int from;
        KeyCode key;
        int to;
    } cases[] = {
        {12, KeyF2, 2},  // 10 above the start: onto the first channel
        {19, KeyF2, 2},  // 19 - 17 = 2 is not above the start: the start itself
        {5, KeyF3, 19},  // 5 + 17 = 22 is past the end
        {2, KeyF3, 19},  // 2 + 17 = 19 is not below the end
        {19, KeyDown, 19}, {2, KeyUp, 2}, {7, KeyDown, 8}, {7, KeyUp, 6},
    };
    for (const auto& c : cases) {
        device.scanner.scanMarker = static_cast<uint8_t>(c.from);
        hostKey(c.key);
        EXPECT_EQ(device.scanner.scanMarker, c.to) << c.from << " key " << int(c.key);
    }
    device.settings.scanMaxChannel = 19;
    device.settings.scanMinChannel = 0;
    device.scanner.scanMarker = 0;
    hostKey(KeyF3);
    EXPECT_EQ(device.scanner.scanMarker, 17);
}

TEST_F(ScannerList, WindowKeepsTheMarkerInViewClampedToTheEnds) {
    enterGraphView();
    hostKey(KeyF1);
    // 20 channels, 17 rows: the marker at 19 puts channels 3..19 on show, 19 last.
    device.scanner.scanMarker = 19;
    dispatchKey(EventRedraw);
    EXPECT_EQ(indexAt(120, listRowBottom(16) + 2), 8);
    device.scanner.scanMarker = 10;  // centred: rows 2..18, the marker in row 8
    dispatchKey(EventRedraw);
    EXPECT_EQ(indexAt(120, listRowBottom(8) + 2), 8);
    hostKey(KeyF1);  // back to the graph
    EXPECT_EQ(device.scanner.scanView, 0);
    EXPECT_EQ(indexAt(kPlotLeft, 200), 0);
}

TEST_F(ScannerScreens, SpanEditsKeepTheSpanInOrderAndTheMarkerInside) {
    enterGraphView();
    device.settings.scanMinChannel = 3;
    device.settings.scanMaxChannel = 8;
    device.scanner.scanMarker = 5;
    hostKey(Key1);  // "1.Min channel"
    hostKey(KeyOk);
    EXPECT_EQ(device.dropDownOpen, 1);
    hostKey(KeyF4);  // ten on: 13, beyond the last channel 8
    EXPECT_EQ(device.settings.scanMinChannel, 8);
    EXPECT_EQ(device.settings.scanMaxChannel, 8);
    EXPECT_EQ(device.scanner.scanMarker, 8);
    hostKey(KeyExit);  // nothing while the drop-down is open
    EXPECT_EQ(device.OperationMode, 2);
    hostKey(KeyOk);
    EXPECT_EQ(device.dropDownOpen, 0);

    hostKey(Key2);
    hostKey(KeyOk);
    hostKey(KeyF1);  // ten back from 8: 0, below the first channel 8
    EXPECT_EQ(device.settings.scanMaxChannel, 8);
    hostKey(KeyUp);  // 7
    EXPECT_EQ(device.settings.scanMaxChannel, 8);
    hostKey(KeyDown);
    hostKey(KeyDown);
    EXPECT_EQ(device.settings.scanMaxChannel, 10);
    hostKey(KeyOk);

    hostKey(Key3);
    hostKey(KeyOk);
    hostKey(KeyUp);  // from 1 to 0
    hostKey(KeyUp);  // wraps to 3
    EXPECT_EQ(device.settings.scanRefLevel, 3);
    hostKey(KeyOk);
    EXPECT_EQ(graphTopDb(), 20);
}

TEST_F(ScannerScreens, DropDownOpensAtItsItemMovedAboveTheSoftKeys) {
    enterGraphView();
    // Item 4 with 20 channels (10 shown): g = 85 - 48 - 160 = -123, moved up to 21; the list's
    // top is 181 and its ten rows reach down to 21.
    hostKey(KeyOk);
    EXPECT_EQ(indexAt(119, 181), 8);   // the frame of the first row
    EXPECT_EQ(indexAt(200, 180), 1);   // a white row
    EXPECT_EQ(indexAt(200, 195), 10);  // the grid line above the list, not hidden
    hostKey(KeyOk);
    // Item 3, four choices: g = 85 - 32 - 64 = -11, up to 21, top 85.
    hostKey(Key3);
    hostKey(KeyOk);
    // Cursor on "0 dBmV" (index 1): the second row, 53..69, is highlighted.
    EXPECT_EQ(indexAt(235, 60), 8);
    EXPECT_EQ(indexAt(235, 75), 1);
    // The menu on the left is greyed while the list is open: no highlighted row there.
    EXPECT_EQ(indexAt(110, 45), 1);
}

TEST_F(ScannerScreens, MarkerMovesRedrawOnlyTheMarker) {
    enterGraphView();
    setRawPowers(1000000);
    dispatchInternal(EventTick);
    device.scanner.scanMarker = 10;
    dispatchKey(EventRedraw);
    const int32_t x10 = channelColumn(10);
    const int32_t y10 = levelRow(device.scanner.level[10]);
    EXPECT_EQ(indexAt(x10, y10 + 14), 1);  // top row "...#.#..": column 4 clear
    EXPECT_EQ(indexAt(x10 - 1, y10 + 14), 2);
    EXPECT_EQ(indexAt(x10, y10 + 3), 2);  // the tip

    // Something drawn elsewhere stays: only the marker is redrawn.
    plot(60, 200, 7);
    hostKey(KeyRight);
    EXPECT_EQ(device.scanner.scanMarker, 11);
    EXPECT_EQ(indexAt(60, 200), 7);
    const int32_t x11 = channelColumn(11);
    EXPECT_EQ(indexAt(x11, levelRow(device.scanner.level[11]) + 3), 2);
    // The old cell shows what lay under it again: the same as a screen drawn afresh.
    uint8_t cell[12][8];
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 8; ++c) cell[r][c] = indexAt(x10 - 4 + c, y10 + 3 + r);
    }
    plot(60, 200, 1);
    dispatchKey(EventRedraw);
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(cell[r][c], indexAt(x10 - 4 + c, y10 + 3 + r)) << r << "," << c;
        }
    }

    device.scanner.scanMarker = 19;
    hostKey(KeyRight);
    EXPECT_EQ(device.scanner.scanMarker, 19);
    device.scanner.scanMarker = 0;
    hostKey(KeyLeft);
    EXPECT_EQ(device.scanner.scanMarker, 0);
    // With another item selected the arrows move nothing.
    hostKey(Key1);
    hostKey(KeyRight);
    EXPECT_EQ(device.scanner.scanMarker, 0);
}

TEST_F(ScannerScreens, SpanOfOneFrequencyDrawsAtTheLeftEdge) {
    device.files.channelFreq[6] = device.files.channelFreq[5];
    device.settings.scanMinChannel = 5;
    device.settings.scanMaxChannel = 6;
    enterGraphView();
    setRawPowers(2000000);
    dispatchInternal(EventTick);
    EXPECT_EQ(channelColumn(5), kPlotLeft);
    EXPECT_EQ(channelColumn(6), kPlotLeft);
    EXPECT_EQ(indexAt(kPlotLeft, levelRow(device.scanner.level[5]) + 3), 2);  // marker tip
    device.settings.scanMaxChannel = 5;
    dispatchKey(EventRedraw);
    EXPECT_EQ(channelColumn(5), kPlotLeft);
}

TEST_F(ScannerScreens, SaveFreezesTheScreenAndWritesItAsATrace) {
    std::filesystem::create_directories("trace/Spectrum scanner");
    enterGraphView();
    onTimer(2);
    const float level = device.scanner.level[4];
    hostKey(KeyF4);
    EXPECT_EQ(device.display.indexPlaneFrozen, 1);
    // The question shows on the screen; the index plane keeps the graph under it.
    EXPECT_EQ(pixel(120, 180), paletteColour(6));
    EXPECT_NE(indexAt(120, 180), 6);
    // Ticks change neither the levels nor the screen while the question is open.
    const std::vector<uint32_t> shown(device.display.framebuffer,
                                      device.display.framebuffer + kScreenPixels);
    onTimer(2);
    EXPECT_EQ(device.scanner.level[4], level);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), device.display.framebuffer));
    hostKey(KeyExit);
    EXPECT_EQ(device.OperationMode, 2);

    hostKey(KeyF1);  // "Yes"
    EXPECT_EQ(device.display.indexPlaneFrozen, 0);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator("trace/Spectrum scanner")) {
        ++files;
        EXPECT_EQ(e.path().extension(), ".bmp");
        const std::vector<uint8_t> bmp = readFile(e.path().string());
        ASSERT_EQ(bmp.size(), kTraceFileSize);
        // The saved picture is the graph without the question: the frame's left edge at
        // (26, 160), where the question box stood.
        const size_t at = 118 + (160 * 240 + 26) / 2;
        EXPECT_EQ(bmp[at] >> 4, 0);  // even columns in the high nibble
        EXPECT_NE(bmp[118 + (180 * 240 + 120) / 2] >> 4, 6);
    }
    EXPECT_EQ(files, 1);

    // "No" closes the question and saves nothing.
    hostKey(KeyF4);
    hostKey(KeyF4);
    EXPECT_EQ(device.display.indexPlaneFrozen, 0);
    files = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator("trace/Spectrum scanner")) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(ScannerScreens, ExitReturnsToTheMenuAndTheScannerCanBeEnteredAgain) {
    enterGraphView();
    hostKey(KeyF1);  // list view
    hostKey(KeyExit);
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.menuCursor, 2);
    EXPECT_FALSE(shell.running(2));
    EXPECT_EQ(device.scanner.scanView, 1);  // kept for the next entry
    enterGraphView();
    EXPECT_EQ(device.ModeScreen, 3);
    EXPECT_EQ(device.scanner.scanView, 0);
    hostKey(KeyExit);
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_FALSE(shell.running(2));
}

}  // namespace

namespace {

TEST_F(ScannerScreens, WithoutAPlanOnlyTheFrameAndScaleAreDrawn) {
    device.files.channelCount = 0;
    device.files.scanMenuItemCounts[1] = device.files.scanMenuItemCounts[2] = 0;
    device.files.scanMenuItemCounts[4] = 0;
    device.settings.scanMinChannel = device.settings.scanMaxChannel = 0;
    enterGraphView();
    onTimer(2);
    EXPECT_EQ(indexAt(kPlotLeft, 200), 0);
    for (int x = kPlotLeft + 1; x < kPlotRight; ++x) EXPECT_NE(indexAt(x, 106), 4) << x;
    hostKey(KeyOk);  // an empty drop-down
    hostKey(KeyDown);
    hostKey(KeyOk);
    hostKey(KeyF1);  // an empty list
    onTimer(2);
    EXPECT_EQ(device.scanner.scanView, 1);
    hostKey(KeyF2);
    hostKey(KeyExit);
    EXPECT_EQ(device.OperationMode, 0);
}

}  // namespace
