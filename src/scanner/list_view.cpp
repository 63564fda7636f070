// The list view: the span's channels and their level texts in two bordered columns under a
// header row, 17 rows of 16 pixels, the marker's row highlighted and kept in view. A level
// above the threshold (an active channel) is red, any other green.
#include "scanner/list_view.h"

#include "display/framebuffer.h"
#include "display/list.h"
#include "display/softkeys.h"
#include "runtime/device_state.h"
#include "scanner/scanner_levels.h"
#include "scanner/scanner_menu.h"

namespace {

constexpr int32_t kHeaderTop = 319;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kVisibleRows = 17;
constexpr int32_t kSplit = 130;  // the channel column ends, the level column begins
constexpr uint8_t kAllBorders = 15;

}  // namespace

void drawListScreen() {
    clearScreen();
    const int32_t headerBottom = kHeaderTop - kRowHeight;
    drawButtonRow(0, headerBottom, kSplit, kHeaderTop, 0, 0, kAllBorders, "    Channel");
    drawButtonRow(kSplit, headerBottom, 239, kHeaderTop, 0, 0, kAllBorders, "   Level");

    const int first = device.settings.scanMinChannel;
    const int count = spanLast() - first + 1;
    const int cursor = device.scanner.scanMarker - first;
    // The window centres on the marker where it can and stops at the span's ends.
    int start = 0;
    if (count > kVisibleRows) {
        start = cursor - kVisibleRows / 2;
        if (start < 0) start = 0;
        if (start + kVisibleRows > count) start = count - kVisibleRows;
    }
    const int end = count < start + kVisibleRows ? count : start + kVisibleRows;
    const float* shown = shownLevels();
    for (int k = 0; start + k < end; ++k) {
        const int i = first + start + k;
        const int32_t y1 = headerBottom - k * kRowHeight;
        const int32_t y0 = y1 - kRowHeight;
        const uint8_t selected = (start + k == cursor) ? 1 : 0;
        drawButtonRow(0, y0, kSplit, y1, selected, selected ? 1 : 0, kAllBorders, channelLabel(i));
        const uint8_t ink = shown[i] > device.scanner.scanThreshold ? 2 : 5;
        drawButtonRow(kSplit, y0, 239, y1, selected, ink, kAllBorders, device.files.levelText[i]);
    }
    drawSoftKeys("Spectr", "Page Up", "Page Down", "Save");
}
