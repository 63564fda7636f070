// The colours of the instrument's face, shared by the face, its keys' surroundings and the
// application icon that shows the instrument in miniature.
#pragma once

#include "canvas.h"

// A dark moulded case on a light desk: a lighter rim, rubber grips down the sides, a raised
// panel that carries the screen's bezel, a recess around the arrow keys and a speaker grille.
inline constexpr Rgb kDesk = {226, 228, 232};
inline constexpr Rgb kRim = {62, 66, 74};
inline constexpr Rgb kCase = {33, 36, 41};
inline constexpr Rgb kPanel = {42, 46, 53};
inline constexpr Rgb kPanelEdge = {52, 57, 65};
inline constexpr Rgb kGrip = {25, 27, 31};
inline constexpr Rgb kGripRidge = {40, 43, 49};
inline constexpr Rgb kBezel = {14, 15, 17};
inline constexpr Rgb kBezelStep = {22, 23, 26};
inline constexpr Rgb kOpeningEdge = {72, 76, 84};
inline constexpr Rgb kGlass = {0, 0, 0};
inline constexpr Rgb kRecess = {24, 26, 30};
inline constexpr Rgb kLettering = {200, 205, 214};
inline constexpr Rgb kFaintLettering = {120, 127, 138};
inline constexpr Rgb kLedHalo = {36, 82, 52};
inline constexpr Rgb kLed = {72, 214, 104};
inline constexpr Rgb kSlot = {17, 18, 21};
inline constexpr Rgb kMetal = {150, 153, 160};
inline constexpr Rgb kMetalDark = {64, 66, 72};
