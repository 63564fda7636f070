// The battery symbol at the top left: a body from x 5 to 30 whose charge grows from the right
// edge leftwards, and a small terminal on its left.
#include "display/battery.h"

#include <algorithm>

#include "display/lines.h"
#include "runtime/device_state.h"

void drawBatterySymbol() {
    // A reading above 100 percent would push the charge out of the body; show it as full.
    const int32_t level = std::min<int32_t>(device.batteryLevel, 100);
    fillRect(5, 307, 30, 317, 1);
    const int32_t b = 30 - level / 4;
    fillRect(b, 307, 30, 317, level > 25 ? 3 : 2);
    vline(b, 307, 317, 0);
    vline(5, 307, 317, 0);
    vline(30, 307, 317, 0);
    hline(307, 5, 30, 0);
    hline(317, 5, 30, 0);
    vline(2, 310, 314, 0);
    vline(5, 310, 314, 0);
    hline(310, 2, 5, 0);
    hline(314, 2, 5, 0);
}
