/*
 * Left and right keys move a stored brightness step, from which both the display's brightness
 * factor and the wedge gauge are derived.
 */
#include "menus/brightness_page.h"

#include "display/line.h"
#include "display/lines.h"
#include "display/menu_items.h"
#include "display/text.h"
#include "runtime/device_state.h"

void drawBrightnessPage() {
    drawScreenHead("");
    drawTopLevelSoftKeys();
    device.display.drawWindow = {0, 0, 239, 319};
    drawCentredText(120, 176, 0, 0, "Brightness");
    drawText(20, 160, 0, "<");
    drawText(220, 160, 0, ">");
    // The gauge: a wedge outline whose filled part grows with the step.
    hline(160, 40, 200, 8);
    vline(200, 160, 176, 8);
    drawLine(40, 160, 200, 176, 8);
    // Step 0 ends the fill at x = 60, so the gauge is never empty; step 7 ends it at 200, the
    // wedge's full width.
    const int32_t end = 20 * (device.settings.brightnessStep + 3);
    for (int32_t x = 40; x < end; ++x) vline(x, 160, 160 + (x - 40) / 10, 8);
}

HandlerResult brightnessKeys(KeyCode code) {
    uint8_t& step = device.settings.brightnessStep;
    bool changed = false;
    // The step is unsigned, so going below 0 would wrap to 255.
    if (code == KeyLeft && step > 0) {
        --step;
        changed = true;
    } else if (code == KeyRight && step < 7) {
        ++step;
        changed = true;
    }
    // Steps 0 to 7 give 0.3 to 1.0.
    if (changed) device.brightnessFactor = step * 0.1 + 0.3;
    drawBrightnessPage();
    return changed ? ResultBrightnessChanged : ResultNone;
}
