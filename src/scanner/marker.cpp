// The marker: a small down-pointing symbol standing on the marked channel's level, its
// reading above the frame and its name in the menu's fourth value cell. A marker move
// redraws only these: the cell the old symbol covered is drawn back from the palette
// indices saved when it was drawn. The detector's traces use the same symbol.
#include "scanner/marker.h"

#include "display/framebuffer.h"
#include "display/lines.h"
#include "display/marker_symbol.h"
#include "display/number.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "scanner/graph_view.h"
#include "scanner/scanner_levels.h"
#include "scanner/scanner_menu.h"

namespace {

void restoreCell() {
    const ScannerState& s = device.scanner;
    if (s.markerCellSaved == 0) return;
    for (int r = 0; r < kMarkerCellHeight; ++r) {
        for (int c = 0; c < kMarkerCellWidth; ++c) {
            plot(s.markerCellX + c, s.markerCellY + r, s.markerCell[r][c]);
        }
    }
}

// Saves the indices under the cell whose bottom-left corner is (x0, y0); off-screen pixels
// are kept as background and never drawn back.
void saveCell(int32_t x0, int32_t y0) {
    ScannerState& s = device.scanner;
    s.markerCellX = static_cast<int16_t>(x0);
    s.markerCellY = static_cast<int16_t>(y0);
    for (int r = 0; r < kMarkerCellHeight; ++r) {
        for (int c = 0; c < kMarkerCellWidth; ++c) {
            const int32_t x = x0 + c;
            const int32_t y = y0 + r;
            s.markerCell[r][c] =
                onScreen(x, y) ? device.display.indexPlane[y * kScreenWidth + x] : 1;
        }
    }
    s.markerCellSaved = 1;
}

// The symbol whose cell has its bottom-left corner at (x0, y0).
void drawSymbol(int32_t x0, int32_t y0) {
    drawMarkerSymbol(x0 + 4, y0 - 3);
}

}  // namespace

void drawMarker(bool eraseOld) {
    const ScannerState& s = device.scanner;
    const float* trace = shownLevels();
    const int marker = s.scanMarker < kMaxChannels ? s.scanMarker : kMaxChannels - 1;
    const int32_t x = channelColumn(marker);
    const int32_t y = levelRow(trace[marker], s.scanMaxHold == 1 ? 2 : 0);

    if (eraseOld) restoreCell();
    saveCell(x - 4, y + 3);
    drawSymbol(x - 4, y + 3);

    drawText(124, 286, 0, "Mrk:");
    fillRect(154, 286, 194, 302, 1);
    drawNumber(190, 286, AlignRight, 0, 1, static_cast<int32_t>(trace[marker] * 10.0));
    drawText(196, 286, 0, "dBmV");

    fillRect(119, 21, 239, 37, 1);
    frameRect(119, 21, 239, 37, 8);
    drawText(121, 22, 0, channelLabel(marker));
}
