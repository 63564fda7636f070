// The marker symbol of the level and trace plots: a downward arrow with a bar, its tip at
// (x, y + 3). The cell is opaque so the marker reads over grid and curve alike.
#include "display/marker_symbol.h"

#include "display/framebuffer.h"

namespace {

// Rows from the top of the cell (y + 14) down; bit 7 is the cell's left column (x - 4).
constexpr uint8_t kMarkerRows[kMarkerRowCount] = {0x14, 0x14, 0x1C, 0x1C, 0x1C, 0x08,
                                                  0x08, 0x2A, 0x2A, 0x1C, 0x1C, 0x08};
constexpr uint8_t kSetColour = 2;
constexpr uint8_t kClearColour = 1;

}  // namespace

void drawMarkerSymbol(int32_t x, int32_t y) {
    for (int32_t row = 0; row < kMarkerRowCount; ++row) {
        const int32_t py = y + 14 - row;
        for (int32_t col = 0; col < 8; ++col) {
            const int32_t px = x - 4 + col;
            if (!onScreen(px, py)) continue;
            const bool set = (kMarkerRows[row] >> (7 - col) & 1) != 0;
            plot(px, py, set ? kSetColour : kClearColour);
        }
    }
}
