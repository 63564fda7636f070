// Where a picture differs from the one before it: a few rectangles that cover every changed
// pixel, so that a window redraws and shows only those. No window system here.
#pragma once

#include <cstdint>
#include <vector>

#include "host/window/window_scale.h"

// The rectangles of `after` that cover every pixel differing from `before` (both `width` x
// `height`, rows top to bottom): one per band of changed rows, as wide as the band's changes,
// and bands a few rows apart taken as one. None when the pictures are the same.
std::vector<PixelRect> pictureChanges(const uint32_t* before, const uint32_t* after, int32_t width,
                                      int32_t height);
