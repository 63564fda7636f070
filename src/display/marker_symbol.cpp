// The marker symbol of the level and trace plots: a downward arrow with a bar, its tip at
// (x, y + 3). The cell is opaque so the marker reads over grid and curve alike.
#include "display/marker_symbol.h"

#include "display/framebuffer.h"

namespace {

// Rows from the top of the cell (y + 14) down; '#' is drawn in colour 2, '.' in colour 1.
constexpr const char* kMarkerRows[kMarkerRowCount] = {
    "...#.#..", "...#.#..", "...###..", "...###..", "...###..", "....#...",
    "....#...", "..#.#.#.", "..#.#.#.", "...###..", "...###..", "....#...",
};
constexpr uint8_t kSetColour = 2;
constexpr uint8_t kClearColour = 1;

}  // namespace

void drawMarkerSymbol(int32_t x, int32_t y) {
    const uint32_t setValue = paletteColour(kSetColour);
    const uint32_t clearValue = paletteColour(kClearColour);
    for (int32_t row = 0; row < kMarkerRowCount; ++row) {
        const int64_t py = int64_t{y} + 14 - row;
        for (int32_t col = 0; col < 8; ++col) {
            const bool set = kMarkerRows[row][col] == '#';
            plotValue(int64_t{x} - 4 + col, py, set ? setValue : clearValue,
                      set ? kSetColour : kClearColour);
        }
    }
}
