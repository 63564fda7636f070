// The application icon: the instrument in miniature, one design drawn at any size, so the
// window's icon, the About box and the desktop's menu show the same picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

// The size of the icon the window sets and the About box shows (bmp/icon.bmp).
inline constexpr int kWindowIconSize = 32;
// The sizes the desktop's icon theme (hicolor) is given.
inline constexpr int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon `size` pixels square on the face's light-grey desk: the design is laid out on a
// 32-pixel grid and scaled.
Canvas paintIcon(int size);

// The same icon with the handset alone on a transparent ground, as the desktop's themes
// want it: `size` rows of `size` pixels, top row first, four bytes each (red, green, blue,
// alpha; a pixel the handset does not reach is all zeros). Laid over the desk it is
// paintIcon's picture.
std::vector<uint8_t> paintIconRgba(int size);

// The design as a scalable picture (SVG) on a transparent ground, on its 32-pixel grid.
std::string iconSvg();
