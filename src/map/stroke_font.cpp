// The label font: a single-stroke face about 5 x 8 pixels on a grid of five columns and ten
// rows, written below as readable outlines and turned into the 40-byte stroke format when the
// program is compiled.
//
// Outline notation: each point is two characters, column ('0'..'4' left to right) then row
// ('0'..'8' from the top of a capital down to the baseline, '9' the bottom of a descender,
// 'x' the low crossbar of "A"); a blank separates points and '|' lifts the pen.
#include "map/stroke_font.h"

#include <array>

#include "display/line.h"
#include "map/map_turn.h"

namespace {

// Twelfths of a pixel of the grid's columns and rows.
constexpr uint8_t kColumn[5] = {38, 54, 71, 87, 103};
constexpr uint8_t kRow[10] = {20, 32, 44, 56, 68, 80, 92, 104, 116, 140};
constexpr uint8_t kCrossbarRow = 83;

constexpr const char* kOutlines[kStrokeGlyphs] = {
    /* ! */ "20 25|27 28",
    /* " */ "10 12|30 32",
    /* # */ "11 17|31 37|03 43|05 45",
    /* $ */ "42 31 11 02 03 14 34 45 46 37 17 06|20 28",
    /* % */ "00 01 11 10 00|40 08|37 47 48 38 37",
    /* & */ "48 03 02 11 21 32 31 05 06 17 27 45",
    /* ' */ "20 22",
    /* ( */ "30 21 13 15 27 38",
    /* ) */ "10 21 33 35 27 18",
    /* * */ "21 25|02 44|04 42",
    /* + */ "22 26|04 44",
    /* , */ "27 28 19",
    /* - */ "04 44",
    /* . */ "27 28",
    /* / */ "08 40",
    /* 0 */ "10 30 41 47 38 18 07 01 10",
    /* 1 */ "11 20 28|08 48",
    /* 2 */ "01 10 30 41 42 08 48",
    /* 3 */ "01 10 30 41 43 34 14|34 45 47 38 18 07",
    /* 4 */ "30 05 45|30 38",
    /* 5 */ "40 00 04 34 45 47 38 18 07",
    /* 6 */ "41 30 10 01 07 18 38 47 45 34 14 05",
    /* 7 */ "00 40 42 28",
    /* 8 */ "10 30 41 43 34 14 03 01 10|14 05 07 18 38 47 45 34",
    /* 9 */ "44 14 03 01 10 30 41 47 38 18 07",
    /* : */ "23 24|27 28",
    /* ; */ "23 24|27 28 19",
    /* < */ "41 04 47",
    /* = */ "03 43|05 45",
    /* > */ "01 44 07",
    /* ? */ "01 10 30 41 42 24 25|27 28",
    /* @ */ "34 23 14 15 26 36 43 41 30 10 01 07 18 48",
    /* A */ "08 0x 20 4x 48|4x 0x",
    /* B */ "08 00 30 41 43 34 04|34 45 47 38 08",
    /* C */ "41 30 10 01 07 18 38 47",
    /* D */ "00 30 42 46 38 08 00",
    /* E */ "40 00 08 48|04 34",
    /* F */ "40 00 08|04 34",
    /* G */ "41 30 10 01 07 18 38 47 44 24",
    /* H */ "00 08|40 48|04 44",
    /* I */ "10 30|20 28|18 38",
    /* J */ "20 40|30 37 28 18 07",
    /* K */ "00 08|40 04 48",
    /* L */ "00 08 48",
    /* M */ "08 00 24 40 48",
    /* N */ "08 00 48 40",
    /* O */ "10 30 41 47 38 18 07 01 10",
    /* P */ "08 00 30 41 43 34 04",
    /* Q */ "10 30 41 47 38 18 07 01 10|26 48",
    /* R */ "08 00 30 41 43 34 04|24 48",
    /* S */ "41 30 10 01 03 14 34 45 47 38 18 07",
    /* T */ "00 40|20 28",
    /* U */ "00 07 18 38 47 40",
    /* V */ "00 28 40",
    /* W */ "00 18 24 38 40",
    /* X */ "00 48|40 08",
    /* Y */ "00 24 40|24 28",
    /* Z */ "00 40 08 48",
    /* [ */ "30 20 28 38",
    /* \ */ "00 48",
    /* ] */ "10 20 28 18",
    /* ^ */ "12 20 32",
    /* _ */ "09 49",
    /* ` */ "10 21",
    /* a */ "13 33 44 48|45 15 06 07 18 38 47",
    /* b */ "00 08|04 13 33 44 47 38 18 07",
    /* c */ "44 33 13 04 07 18 38 47",
    /* d */ "40 48|44 33 13 04 07 18 38 47",
    /* e */ "05 45 44 33 13 04 07 18 38 47",
    /* f */ "41 30 20 11 18|03 33",
    /* g */ "44 33 13 04 05 16 36 45|43 48 39 09",
    /* h */ "00 08|04 13 33 44 48",
    /* i */ "20 21|23 28",
    /* j */ "30 31|33 38 29 19",
    /* k */ "00 08|43 05 48",
    /* l */ "10 20 27 38",
    /* m */ "08 03|04 13 24 28|24 33 44 48",
    /* n */ "08 03|04 13 33 44 48",
    /* o */ "13 33 44 47 38 18 07 04 13",
    /* p */ "09 03|04 13 33 44 46 37 17 06",
    /* q */ "49 43|44 33 13 04 06 17 37 46",
    /* r */ "08 03|05 13 33 44",
    /* s */ "44 33 13 04 05 16 36 47 38 18 07",
    /* t */ "20 27 38 48|03 43",
    /* u */ "03 07 18 38 47|43 48",
    /* v */ "03 28 43",
    /* w */ "03 18 25 38 43",
    /* x */ "03 48|43 08",
    /* y */ "03 26|43 19",
    /* z */ "03 43 08 48",
    /* { */ "30 21 23 14 25 27 38",
    /* | */ "20 29",
    /* } */ "10 21 23 34 25 27 18",
    /* ~ */ "05 14 24 35 44",
};

// Converts one outline; `fits` turns false when it needs more than 20 pairs or holds a
// character the notation does not know.
constexpr StrokeGlyph encodeOutline(const char* outline, bool& fits) {
    StrokeGlyph glyph{};
    int pair = 0;
    auto put = [&](uint8_t x, uint8_t y) {
        if (pair == kStrokeGlyphBytes / 2) {
            fits = false;
            return;
        }
        glyph[2 * pair] = x;
        glyph[2 * pair + 1] = y;
        ++pair;
    };
    for (const char* p = outline; *p != 0;) {
        if (*p == ' ') {
            ++p;
        } else if (*p == '|') {
            put(kPenUp, kPenUp);
            ++p;
        } else if (p[0] >= '0' && p[0] <= '4' && p[1] != 0 &&
                   ((p[1] >= '0' && p[1] <= '9') || p[1] == 'x')) {
            put(kColumn[p[0] - '0'], p[1] == 'x' ? kCrossbarRow : kRow[p[1] - '0']);
            p += 2;
        } else {
            fits = false;
            return glyph;
        }
    }
    return glyph;
}

constexpr bool gFontFits = [] {
    bool fits = true;
    for (const char* outline : kOutlines) encodeOutline(outline, fits);
    return fits;
}();
static_assert(gFontFits, "every outline must fit 20 pairs in the grid notation");

}  // namespace

const StrokeFont kStrokeFont = [] {
    StrokeFont font{};
    bool fits = true;
    for (int i = 0; i < kStrokeGlyphs; ++i) font[i] = encodeOutline(kOutlines[i], fits);
    return font;
}();

void drawStrokeChar(uint8_t code, int32_t x12, int32_t y12, int32_t angle, uint8_t colour) {
    if (code < 33 || code > 126) return;
    const StrokeGlyph& g = kStrokeFont[code - 33];
    bool penDown = false;
    MapPoint last{};
    for (int i = 0; i < kStrokeGlyphBytes; i += 2) {
        const uint8_t fx = g[i];
        const uint8_t fy = g[i + 1];
        if (fx == 0 && fy == 0) break;
        if (fx == kPenUp && fy == kPenUp) {
            penDown = false;
            continue;
        }
        const MapPoint t = turn(x12, y12, x12 + fx, y12 - fy, angle);
        const MapPoint p{t.x / 12, t.y / 12};
        if (penDown) drawLine(last.x, last.y, p.x, p.y, colour);
        last = p;
        penDown = true;
    }
}
