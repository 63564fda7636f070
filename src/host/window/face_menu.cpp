/*
 * Keeps the right-click menu inside the window and finds the item under a point.
 */
#include "host/window/face_menu.h"

#include <algorithm>

FacePoint menuOrigin(FacePoint at) {
    return {std::min(at.x, kClientWidth - kMenuItemWidth),
            std::min(at.y, kClientHeight - kMenuHeight)};
}

int menuItemAt(FacePoint origin, FacePoint p) {
    // The last frame line is left out: its offset 108 / 27 would give 4, past the last item.
    if (p.x < origin.x || p.x >= origin.x + kMenuItemWidth || p.y < origin.y ||
        p.y >= origin.y + kMenuHeight - 1) {
        return -1;
    }
    return (p.y - origin.y) / kMenuItemStep;
}
