// Centred message boxes for questions and notices: a framed box as wide as its widest line
// plus a margin, with every line centred on x 120, 20 pixels apart.
#include "display/message_box.h"

#include <algorithm>

#include "display/lines.h"
#include "display/text.h"
#include "runtime/device_state.h"

void drawMessageBox(int32_t top, uint8_t fill, int32_t lineCount, const char* const* lines,
                    const char* last) {
    const int32_t n = (lines == nullptr) ? 0 : std::max(lineCount, int32_t{0});
    const bool hasLast = last != nullptr && last[0] != '\0';

    int32_t widest = textWidth(last);
    for (int32_t i = 0; i < n; ++i) widest = std::max(widest, textWidth(lines[i]));

    const int32_t m = (device.display.screenRect.x1 - widest - 20) / 2;
    const int32_t left = std::max(m, int32_t{0});
    const int32_t right = std::min(239 - m, int32_t{239});
    const int32_t bottom = top - 20 * n - (hasLast ? 28 : 8);

    fillRect(left, bottom, right, top, fill);
    frameRect(left, bottom, right, top, 0);

    for (int32_t i = 1; i <= n; ++i) {
        drawText(120 - textWidth(lines[i - 1]) / 2, top - 20 * i, 0, lines[i - 1]);
    }
    if (hasLast) drawText(120 - textWidth(last) / 2, top - 20 * (n + 1), 0, last);
}
