/*
 * Compares two pictures row by row and gathers changed rows into bands, each kept as a running
 * left, right and top until it is closed into a rectangle. Bands come out top to bottom and share
 * no rows. When there are too many, one rectangle around them all replaces the list.
 */
#include "host/window/picture_changes.h"

#include <algorithm>
#include <cstring>

namespace {

// Unchanged rows within a band that do not end it: one rectangle is cheaper to show than two
// a few rows apart.
constexpr int32_t kRowsBetweenBands = 8;
// More bands than this are shown as the one rectangle around them all.
constexpr size_t kMostBands = 16;

}  // namespace

std::vector<PixelRect> pictureChanges(const uint32_t* before, const uint32_t* after, int32_t width,
                                      int32_t height) {
    std::vector<PixelRect> bands;
    int32_t left = 0, right = 0, top = 0, lastChanged = -1;
    const auto close = [&] {
        // `right` is already one past the last column, but `lastChanged` is itself a changed row:
        // rows 3 to 5 give a height of 5 + 1 - 3 = 3.
        if (lastChanged >= 0) bands.push_back({left, top, right - left, lastChanged + 1 - top});
        lastChanged = -1;
    };
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* was = before + static_cast<size_t>(y) * width;
        const uint32_t* is = after + static_cast<size_t>(y) * width;
        if (std::memcmp(was, is, rowBytes) == 0) {
            // With row 10 the last changed, rows 11 to 18 leave the band open and an unchanged row
            // 19 closes it.
            if (lastChanged >= 0 && y - lastChanged > kRowsBetweenBands) close();
            continue;
        }
        // The rows are known to differ, so both scans stop inside the row without a bounds check.
        int32_t first = 0;
        while (was[first] == is[first]) ++first;
        int32_t last = width - 1;
        while (was[last] == is[last]) --last;
        if (lastChanged < 0) {
            left = first;
            right = last + 1;
            top = y;
        } else {
            left = std::min(left, first);
            right = std::max(right, last + 1);
        }
        lastChanged = y;
    }
    // Only unchanged rows close a band above, so one near the bottom edge is still open here.
    close();
    if (bands.size() > kMostBands) {
        PixelRect all = bands.front();
        int32_t allRight = all.x + all.width;
        for (const PixelRect& band : bands) {
            all.x = std::min(all.x, band.x);
            allRight = std::max(allRight, band.x + band.width);
        }
        all.width = allRight - all.x;
        // Row order makes the last band the lowest; left and right edges have no such order, hence
        // the loop.
        all.height = bands.back().y + bands.back().height - all.y;
        bands.assign(1, all);
    }
    return bands;
}
