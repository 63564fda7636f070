// A small 5 x 7 block font for the words on the start-up image and the instrument's face.
#pragma once

#include "canvas.h"

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Width in pixels of `text` drawn at `scale` with one empty column between letters.
int blockTextWidth(const char* text, int scale, int spacing);
// Draws letters, digits, "-", ".", "%" and blanks with the lower left corner of the first
// letter at (x, y); each font pixel is a `scale` x `scale` square, letters `spacing`
// pixels apart. Unknown characters draw nothing but take their place.
void drawBlockText(Canvas& canvas, int x, int y, const char* text, int scale, int spacing,
                   Rgb colour);
