// The work-order tests' fixture: a cleared screen at full brightness, a small channel plan
// and one server, and readers of what a message box left on the screen.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "display/display_fixture.h"
#include "display/lines.h"
#include "display/text.h"
#include "runtime/device_state.h"

class WorkOrderTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        device.OperationMode = 3;
        device.files.serverCount = 1;
        std::strcpy(device.files.serverName[0], "Demo hub");
        device.files.channelCount = 30;
        for (int i = 0; i < 30; ++i) {
            std::snprintf(device.files.channelName[i], 16, "CH%d", i);
            device.files.channelFreq[i] = 100000 + 6000 * i;
            device.detector.roundedFreqKhz[i] = 100000 + 6000 * i;
        }
    }

    // Index plane that `draw` leaves on a freshly cleared screen; cleared again afterwards.
    std::vector<uint8_t> planeOf(const std::function<void()>& draw) {
        clearScreen();
        draw();
        std::vector<uint8_t> result = indices();
        clearScreen();
        return result;
    }

    // Left edge of a message box whose widest text is `widest`, as the box widget lays it out.
    static int boxLeft(const std::vector<const char*>& texts) {
        int widest = 0;
        for (const char* t : texts) widest = std::max(widest, static_cast<int>(textWidth(t)));
        return std::max((239 - widest - 20) / 2, 0);
    }

    // True when a box with upper edge `top`, `lines` lines and no last text stands framed in
    // colour 0 and filled with `fill` on the screen.
    bool boxShown(int top, uint8_t fill, const std::vector<const char*>& lines) const {
        const int left = boxLeft(lines);
        const int right = 239 - left;
        const int bottom = top - 20 * static_cast<int>(lines.size()) - 8;
        return indexAt(left, top) == 0 && indexAt(right, bottom) == 0 &&
               indexAt(left, (top + bottom) / 2) == 0 && indexAt(left + 1, top - 1) == fill &&
               indexAt(right - 1, bottom + 1) == fill && indexAt(left + 1, bottom + 1) == fill;
    }

    // Puts a mark that only a cleared screen removes.
    void mark() { fillRect(2, 100, 4, 102, 4); }
    bool marked() const { return indexAt(3, 101) == 4; }
};
