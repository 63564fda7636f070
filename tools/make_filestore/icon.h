// The application icon: the instrument in miniature, one design drawn at any size, so the
// window's icon, the About box and the desktop's menu show the same picture.
#pragma once

#include "canvas.h"

// The size of the icon the window sets and the About box shows (bmp/icon.bmp).
inline constexpr int kWindowIconSize = 32;
// The sizes the desktop's icon theme (hicolor) is given.
inline constexpr int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon `size` pixels square: the design is laid out on a 32-pixel grid and scaled.
Canvas paintIcon(int size);
