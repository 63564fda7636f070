// The status strip. The LTE receiver is not fitted in this system, so the LTE box shows the
// level the demonstration gives it.
#include "detector/status_strip.h"

#include <cstdio>

#include "display/framebuffer.h"
#include "display/lines.h"
#include "display/text.h"
#include "runtime/device_state.h"

namespace {

constexpr int32_t kDemoLteLevelDbm = -65;
constexpr uint8_t kNoTime = 255;
constexpr int32_t kMaxBars = 5;

void drawFramedBox(int32_t x, int32_t y, int32_t width, uint8_t fill) {
    fillRect(x, y, x + width, y + 14, fill);
    frameRect(x, y, x + width, y + 14, 0);
}

}  // namespace

int32_t displayHour(int32_t hour) {
    // The offset moves the hour by one day at most: 24 is added or taken off once.
    int32_t h = hour + device.settings.clockOffsetHours;
    if (h < 0) {
        h += 24;
    } else if (h > 23) {
        h -= 24;
    }
    return h;
}

void drawTimeBox(int32_t x, int32_t y, const FixClock& t) {
    drawFramedBox(x, y, 68, 1);
    if (t.hour == kNoTime) return;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(displayHour(t.hour)),
                  t.minute % 100, t.second % 100);
    drawText(x + 2, y, 0, text);
}

void drawDateBox(int32_t x, int32_t y, const FixClock& d) {
    drawFramedBox(x, y, 84, 1);
    if (d.day == kNoTime || d.month == kNoTime) return;
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.day % 100, d.month % 100,
                  static_cast<int>(d.year));
    drawText(x + 2, y, 0, text);
}

void drawLteBox(int32_t x, int32_t y) {
    if (device.settings.lteLevel != 1) return;
    drawFramedBox(x, y, 87, 6);
    char text[24];
    std::snprintf(text, sizeof text, "LTE~%d~dBm", static_cast<int>(kDemoLteLevelDbm));
    drawText(x + 6, y, 0, text);
}

void drawSignalIcon(int32_t x, int32_t y) {
    hline(y, x - 5, x + 6, 0);
    vline(x, y - 10, y, 0);
    vline(x + 1, y - 10, y, 0);
    // The strokes are plotted, not drawn as lines: the map window's clip must not cut them.
    for (int32_t k = 1; k <= 4; ++k) {
        plot(x - 5 + k, y - k, 0);
        plot(x + 6 - k, y - k, 0);
    }
    // No bars while the instrument is still looking for a wireless signal.
    if (device.workOrders.lookingForSignal == 1) return;
    int32_t bars = device.world.signalBars;
    if (bars > kMaxBars) bars = kMaxBars;
    for (int32_t i = 0; i < bars; ++i) {
        vline(x + 8 + 2 * i, y - 10, y - 8 + 2 * i, 0);
    }
}
