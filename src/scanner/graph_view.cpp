// The graph view: bars over frequency inside a 200 x 180 frame, 50 dB high, the top set by
// the reference level; the threshold dotted across; the marker; the four-item menu on the
// left and its values (or the open drop-down) on the right.
#include "scanner/graph_view.h"

#include <cmath>

#include "display/lines.h"
#include "display/list.h"
#include "display/menu_items.h"
#include "display/number.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "scanner/list_view.h"
#include "scanner/marker.h"
#include "scanner/scanner_levels.h"
#include "scanner/scanner_menu.h"

namespace {

// Four 16-pixel rows down from 85 end at 21, just above the soft-key bar. marker.cpp redraws the
// fourth value cell at fixed rows 21 to 37, so a change to these numbers has to be made there too.
constexpr int32_t kMenuTop = 85;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kSoftKeyTop = 19;
constexpr int32_t kSquareHalf = 2;  // max-hold squares are 5 x 5

// A channel outside the plan's storage counts as 0 kHz instead of being read past the array.
int32_t planFrequency(int channel) {
    return channel >= 0 && channel < kMaxChannels ? device.files.channelFreq[channel] : 0;
}

// How frequencies map to columns: the span's lowest frequency and the pixels per kHz; a span
// whose ends share a frequency has no scale and puts everything at the left edge.
struct SpanScale {
    int32_t low;
    double pixelsPerKhz;
    bool flat;
};

SpanScale currentSpanScale() {
    const int32_t low = planFrequency(device.settings.scanMinChannel);
    const int32_t high = planFrequency(spanLast());
    if (high == low) return {low, 0.0, true};
    // 200 is the frame's width in pixels. A span from 100000 to 300000 kHz gives 0.001 pixels per
    // kHz, so a channel at 150000 kHz stands at column 26 + 50 = 76. The subtraction is done in
    // double, so it can't overflow.
    return {low, 200.0 / (static_cast<double>(high) - low), false};
}

int32_t columnIn(const SpanScale& scale, int channel) {
    if (scale.flat) return kPlotLeft;
    const double x =
        kPlotLeft +
        std::trunc((static_cast<double>(planFrequency(channel)) - scale.low) * scale.pixelsPerKhz);
    if (!(x > kPlotLeft)) return kPlotLeft;
    if (x > kPlotRight) return kPlotRight;
    return static_cast<int32_t>(x);
}

// Rows grow upwards, so the bottom is the smaller number. The negated test also sends a NaN to the
// bottom, and limiting before the cast keeps the conversion within the range of int32_t.
int32_t clampRow(double y) {
    if (!(y > kPlotBottom)) return kPlotBottom;
    if (y > kPlotTop) return kPlotTop;
    return static_cast<int32_t>(y);
}

void drawAxes(int32_t top) {
    drawText(166, 89, 0, "Channels");
    // 18 pixels are 5 dB at 3.6 pixels per dB, which is why the labels below fall by 5 per step.
    for (int k = 0; k <= 8; ++k) hline(123 + 18 * k, kPlotLeft, kPlotRight, 10);
    for (int k = 0; k <= 10; ++k) drawNumber(25, 277 - 18 * k, AlignRight, 0, 0, top - 5 * k);
    drawText(26, 286, 0, "Level,dBmV");
    frameRect(kPlotLeft, kPlotBottom, kPlotRight, kPlotTop, 0);
}

void drawBars() {
    const ScannerState& s = device.scanner;
    const SpanScale scale = currentSpanScale();
    const int last = spanLast();
    for (int i = device.settings.scanMinChannel; i <= last; ++i) {
        const int32_t x = columnIn(scale, i);
        vline(x, kPlotBottom, levelRow(s.level[i]), 4);
        if (s.scanMaxHold == 1) {
            const int32_t ym = levelRow(s.maxHoldLevel[i]);
            fillRect(x - kSquareHalf, ym - kSquareHalf, x + kSquareHalf, ym + kSquareHalf, 2);
            frameRect(x - kSquareHalf, ym - kSquareHalf, x + kSquareHalf, ym + kSquareHalf, 0);
        }
    }
}

ListStyle halfStyle(int32_t x0, int32_t x1) {
    // A copy, so the shared list style stays as it is.
    ListStyle style = device.display.listStyle;
    style.x0 = x0;
    style.x1 = x1;
    style.top = kMenuTop;
    style.rowHeight = kRowHeight;
    return style;
}

void drawMenu() {
    static const char* const kItems[] = {"1.Min channel", "2.Max channel", "3.Ref level",
                                         "4.Marker"};
    ListStyle style = halfStyle(0, 119);
    style.greyAll = device.dropDownOpen;
    // menuCursor counts from 1, the list's rows from 0.
    drawList(style, 4, device.menuCursor - 1, kItems);
}

void drawValues() {
    const char* values[4] = {
        channelLabel(device.settings.scanMinChannel), channelLabel(device.settings.scanMaxChannel),
        kRefLevelTexts[device.settings.scanRefLevel & 3], channelLabel(device.scanner.scanMarker)};
    ListStyle style = halfStyle(119, 239);
    style.greyAll = 0;
    style.noCursor = 1;
    drawList(style, 4, -1, values);
    drawSoftKeys("List", "    ", device.scanner.scanMaxHold == 1 ? "Max Hold off" : "Max Hold on",
                 "Save");
}

void drawDropDown() {
    const MenuChoices c = menuChoices(device.menuCursor);
    const int32_t f = c.count < 10 ? c.count : 10;
    // g is the list's lower edge, with its top level with the chosen item's row. For item 3 with
    // four choices g is 85 - 32 - 64 = -11; the shift below adds 16 + 16, giving 21, and the
    // list's top becomes 85.
    int32_t g = kMenuTop - kRowHeight * (device.menuCursor - 1) - kRowHeight * f;
    // A list that would reach into the soft-key bar moves up by whole rows.
    if (g <= kSoftKeyTop) g += kRowHeight * ((kSoftKeyTop - g) / kRowHeight) + kRowHeight;
    ListStyle style = halfStyle(119, 239);
    style.top = kRowHeight * f + g;
    style.greyAll = 0;
    drawList(style, c.count, c.current, c.texts);
    drawSoftKeys("Page Up", "", "", "Page Down");
}

}  // namespace

int32_t graphTopDb() {
    return 10 * device.settings.scanRefLevel - 10;
}

// Works out the scale anew on each call; drawBars keeps one scale for its whole loop instead.
int32_t channelColumn(int channel) {
    return columnIn(currentSpanScale(), channel);
}

// With reference index 2 the top is 10 dBmV, so -5 dBmV lies 54 pixels lower, at row 231. The
// marker passes a lift of 2 during max hold to clear the upper half of the square.
int32_t levelRow(double levelDb, int32_t lift) {
    return clampRow(kPlotTop + std::trunc((levelDb - graphTopDb()) * kPixelsPerDb) + lift);
}

void drawGraphScreen() {
    drawScreenHead("2.Spectrum scanner");
    drawAxes(graphTopDb());
    drawBars();
    dottedHline(levelRow(device.scanner.scanThreshold), kPlotLeft, kPlotRight, 2);
    // Must follow the bars and the threshold, because it saves the pixels under the symbol for
    // later marker moves. Nothing is restored here, since the saved cell belongs to the previous
    // picture.
    drawMarker(false);
    drawMenu();
    if (device.dropDownOpen == 0) {
        drawValues();
    } else {
        drawDropDown();
    }
}

void drawScannerView() {
    if (device.scanner.scanView == ViewGraph) {
        drawGraphScreen();
    } else {
        drawListScreen();
    }
}
