// The soft-key bar at the bottom: four fields naming what KeyF1..KeyF4 do. Each field is as
// wide as its text plus a gap; the gaps share out what the texts leave of the 240 pixels, no
// field grows past 60 pixels and no gap is narrower than 6.
#include "display/softkeys.h"

#include <cstring>

#include "display/circle.h"
#include "display/framebuffer.h"
#include "display/lines.h"
#include "display/text.h"
#include "display/thick_line.h"

namespace {

// The brightness symbol, a sun of two rings and eight rays, around (cx, cy).
void drawSun(int32_t cx, int32_t cy) {
    device.display.drawWindow = {0, 0, kScreenWidth - 1, kScreenHeight - 1};
    drawCircle(cx, cy, 4, 8, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
    drawCircle(cx, cy, 3, 8, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
    struct Ray {
        int32_t x0, y0, x1, y1;
    };
    static constexpr Ray kRays[8] = {
        {0, -6, 0, -8},   {0, 6, 0, 8},   {-6, 0, -8, 0}, {6, 0, 8, 0},
        {-4, -4, -6, -6}, {4, -4, 6, -6}, {-4, 4, -6, 6}, {4, 4, 6, 6},
    };
    for (const Ray& r : kRays) drawThickLine(cx + r.x0, cy + r.y0, cx + r.x1, cy + r.y1, 2.0, 8);
}

}  // namespace

void drawSoftKeys(const char* t1, const char* t2, const char* t3, const char* t4) {
    const char* texts[4] = {t1, t2, t3, t4};
    int32_t w[4];
    for (int i = 0; i < 4; ++i) {
        // Every byte counts 8 here, "~" included.
        w[i] = texts[i] == nullptr ? 0 : 8 * static_cast<int32_t>(std::strlen(texts[i]));
    }
    const int32_t g = (240 - (w[0] + w[1] + w[2] + w[3])) / 4;

    int32_t gap[4];
    int32_t narrow = 0;  // fields that stay under 60 pixels and may take spare width
    for (int i = 0; i < 4; ++i) {
        gap[i] = g;
        if (w[i] + g > 59) gap[i] = 60 - w[i];
        if (gap[i] < 6) gap[i] = 6;
        if (w[i] + gap[i] < 60) ++narrow;
    }
    const int32_t total = gap[0] + gap[1] + gap[2] + gap[3];
    if (total < 4 * g && narrow > 0) {
        const int32_t share = (4 * g - total) / narrow;
        for (int i = 0; i < 4; ++i) {
            if (w[i] + gap[i] < 60) gap[i] += share;
        }
    }

    int32_t c[4];
    c[0] = gap[0] / 2;
    for (int i = 1; i < 4; ++i) c[i] = (gap[i - 1] + gap[i]) / 2 + w[i - 1] + c[i - 1];

    const Rect& bar = device.display.softKeyRect;
    fillRect(bar.x0, bar.y0, bar.x1, bar.y1, 9);
    const uint8_t s = device.ScreenGroup;
    if (device.fkeyMenuEnabled == 1 && s < 4) {
        const int32_t left = c[s] - gap[s] / 2;
        const int32_t right = s < 3 ? c[s + 1] - gap[s + 1] / 2 : kScreenWidth - 1;
        fillRect(left, bar.y0, right, bar.y1, 1);
    }
    frameRect(bar.x0, bar.y0, bar.x1, bar.y1, 8);
    for (int i = 1; i < 4; ++i) vline(c[i] - gap[i] / 2, bar.y0, bar.y1, 8);

    for (int i = 0; i < 3; ++i) drawText(c[i], 3, 8, texts[i]);
    if (t4 != nullptr && std::strncmp(t4, " * ", 3) == 0) {
        drawSun(c[3] + 12, 9);
    } else {
        drawText(c[3], 3, 8, t4);
    }
}
