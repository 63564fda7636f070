// The label font of the map: one stroke drawing per character code 33..126.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kStrokeGlyphs = 94;  // codes 33..126
inline constexpr int kStrokeGlyphBytes = 40;
inline constexpr uint8_t kPenUp = 255;

// Per character up to 20 (x, y) pairs in twelfths of a pixel, y growing downwards from the
// character's origin; consecutive points are joined, (255, 255) lifts the pen and (0, 0)
// ends the character.
using StrokeGlyph = std::array<uint8_t, kStrokeGlyphBytes>;
using StrokeFont = std::array<StrokeGlyph, kStrokeGlyphs>;
extern const StrokeFont kStrokeFont;

// Draws character `code` with its origin at (x12, y12) in twelfths of a pixel, its baseline
// turned to `angle` tenths of a degree; codes outside 33..126 draw nothing.
void drawStrokeChar(uint8_t code, int32_t x12, int32_t y12, int32_t angle, uint8_t colour);
