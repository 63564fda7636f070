// Decimal numbers: a fixed-point reading with its point, and plain integer text.
#include "display/number.h"

#include <algorithm>
#include <limits>

#include "display/text.h"

namespace {

// Room for the ten digits of any 32-bit value and for the zeros in front of a point.
constexpr int32_t kMaxDigits = 16;

// A glyph whose cell position left the 32-bit range lies far off the screen anyway.
void putGlyph(int64_t x, int32_t y, uint8_t colour, uint8_t code) {
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()) return;
    drawChar(static_cast<int32_t>(x), y, colour, code);
}

}  // namespace

void drawNumber(int32_t x, int32_t y, uint8_t alignment, uint8_t colour, int32_t decimals,
                int32_t value) {
    const bool negative = value < 0;
    int64_t magnitude = negative ? -int64_t{value} : int64_t{value};

    // digits[1] holds the units, digits[n] the leading digit.
    uint8_t digits[kMaxDigits + 1] = {};
    int32_t n = 0;
    do {
        digits[++n] = static_cast<uint8_t>(magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    // The point goes in front of digit p; zeros are padded up to it ("0.05" for 5, 2 decimals).
    const int32_t p = decimals <= 0 ? 0 : std::min(decimals, kMaxDigits - 1) + 1;
    n = std::max(n, p);

    int64_t px = x;
    if (alignment == AlignRight) {
        px -= 8 * n + (negative ? 8 : 0);
    } else if (alignment == AlignCentre) {
        px -= 4 * n + (negative ? 4 : 0);
    }
    if (negative) {
        putGlyph(px, y, colour, '-');
        px += 8;
    }
    for (int32_t i = n; i >= 1; --i) {
        putGlyph(px, y, colour, static_cast<uint8_t>('0' + digits[i]));
        if (i == p) {
            putGlyph(px + 6, y, colour, '.');
            px += 12;
        } else {
            px += 8;
        }
    }
}

char* formatInt(int32_t value, char* buffer) {
    int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    char reversed[10];
    int32_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char* out = buffer;
    if (value < 0) *out++ = '-';
    while (count > 0) *out++ = reversed[--count];
    *out = '\0';
    return buffer;
}
