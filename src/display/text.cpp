// Drawing with the small and the large font. "~" is the two-pixel layout space and the grave
// accent shows as an apostrophe; text has no background, only set glyph pixels are written.
#include "display/text.h"

#include "display/big_digits.h"
#include "display/framebuffer.h"
#include "display/lines.h"
#include "display/small_font.h"

#include <algorithm>
#include <cstring>

#include "display/bit_rows.h"

namespace {

constexpr uint8_t kTilde = '~';
constexpr uint8_t kGrave = 96;

// Texts are at most 255 bytes; the length wraps like the instrument's 8-bit counter.
size_t drawnLength(const char* text) {
    return text == nullptr ? 0 : std::strlen(text) % 256;
}

void drawGlyph(int64_t x, int64_t y, uint32_t value, uint8_t colour, uint8_t code) {
    if (code >= 128) return;
    storeBitRows(x, y + 11, kSmallFont[code], 12, value, colour);
}

}  // namespace

void drawChar(int32_t x, int32_t y, uint8_t colour, uint8_t code) {
    drawGlyph(x, y, paletteColour(colour), colour, code);
}

void drawText(int32_t x, int32_t y, uint8_t colour, const char* text) {
    const size_t n = drawnLength(text);
    const uint32_t value = paletteColour(colour);
    int64_t px = x;
    for (size_t i = 0; i < n; ++i) {
        const auto code = static_cast<uint8_t>(text[i]);
        if (code == kTilde) {
            px += 2;
            continue;
        }
        // Glyphs past the right edge are cut off there; a cell starting beyond it has nothing.
        if (px < kScreenWidth) {
            if (code == kGrave) {
                drawGlyph(px + 1, int64_t{y} + 7, value, colour, ',');
            } else {
                drawGlyph(px, y, value, colour, code);
            }
        }
        px += 8;
    }
}

int32_t textWidth(const char* text) {
    if (text == nullptr) return 0;
    int32_t width = 0;
    for (const char* p = text; *p != '\0'; ++p) width += (*p == '~') ? 2 : 8;
    return width;
}

void drawCentredText(int32_t centreX, int32_t y, uint8_t colour, uint8_t underline,
                     const char* text) {
    const int32_t width = textWidth(text);
    const int32_t x = centreX - width / 2;
    if (underline == 1) hline(y + 1, x, x + width, colour);
    drawText(x, y, colour, text);
}

void drawBigChar(int32_t x, int32_t y, uint8_t colour, uint8_t character) {
    // A cell (x .. x + 27, y .. y + 40) wholly off the screen shows nothing; leaving it here
    // also keeps the rectangle arithmetic below far from the ends of the integer range.
    if (int64_t{x} + 28 <= 0 || x >= kScreenWidth || int64_t{y} + 41 <= 0 || y >= kScreenHeight) {
        return;
    }
    if (character >= '0' && character <= '9') {
        const uint32_t value = paletteColour(colour);
        storeBitRows28(x, int64_t{y} + 40, kBigDigits[character - '0'], 40, value, colour);
        return;
    }
    switch (character) {
        case '-':
            fillRect(x + 8, y + 18, x + 24, y + 22, colour);
            break;
        case '.':
            fillRect(x + 3, y, x + 7, y + 6, colour);
            vline(x + 2, y + 1, y + 4, colour);
            vline(x + 7, y + 1, y + 4, colour);
            break;
        case 'F':
            fillRect(x + 4, y + 1, x + 8, y + 40, colour);
            fillRect(x + 4, y + 36, x + 26, y + 40, colour);
            fillRect(x + 4, y + 18, x + 22, y + 22, colour);
            break;
        default:  // the space and every other byte leave the cell empty
            break;
    }
}

void drawBigText(int32_t x, int32_t y, uint8_t colour, const char* text) {
    const size_t n = std::min<size_t>(drawnLength(text), 29);
    int64_t px = x;
    for (size_t i = 0; i < n; ++i) {
        const auto character = static_cast<uint8_t>(text[i]);
        if (character == kTilde) {
            px += 8;
            continue;
        }
        if (px < kScreenWidth) drawBigChar(static_cast<int32_t>(px), y, colour, character);
        px += (character == '.') ? 16 : 29;
    }
}
