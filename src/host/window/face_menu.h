// The face's right-click menu: its items from top to bottom, where each lies and which one a
// point is on. Each item is a picture from bmp/ (its label drawn at build time); neighbouring
// items share their one-pixel frame line.
#pragma once

#include <cstdint>

#include "host/key_table.h"

enum class MenuItem : uint8_t { About, Screenshot, WindowShot, Recording };
inline constexpr int kMenuItemCount = 4;

inline constexpr int32_t kMenuItemWidth = 276;
inline constexpr int32_t kMenuItemHeight = 28;
inline constexpr int32_t kMenuItemStep = kMenuItemHeight - 1;
inline constexpr int32_t kMenuHeight = kMenuItemStep * kMenuItemCount + 1;

// The menu opened at face point `at`, kept inside the window: its top-left corner.
FacePoint menuOrigin(FacePoint at);
// The item under face point `p` of a menu whose corner is `origin`, or -1.
int menuItemAt(FacePoint origin, FacePoint p);
