/*
 * Supplies menu texts and composes the parts that several screens share from the drawing helpers.
 * The mode list and the mode titles read the same name table, so a changed name shows in both.
 */
#include "display/menu_items.h"

#include "display/battery.h"
#include "display/framebuffer.h"
#include "display/list.h"
#include "display/softkeys.h"
#include "display/title.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"

const char* const kModeNames[3] = {"1.Leakage detector", "2.Spectrum scanner", "3.Work order"};

const char* const kSettingsItems[6] = {"1.General",     "2.Connections", "3.Leakage detector",
                                       "4.Measurement", "5.Calibration", "6.Info"};

void drawTopLevelSoftKeys() {
    drawSoftKeys("Operation", "Trace", "Settings", " * ");
}

void drawScreenHead(const char* title) {
    clearScreen();
    drawBatterySymbol();
    drawTitle(title);
}

void drawModeList() {
    // Changes go to a local copy, so the shared listStyle keeps its values.
    ListStyle style = device.display.listStyle;
    style.x1 = 160;
    style.top = 290;
    // menuCursor counts from 1, drawList from 0.
    drawList(style, 3, device.menuCursor - 1, kModeNames);
}

const char* modeTitle() {
    const uint8_t mode = device.OperationMode;
    // The range check guards the table index; other modes get an empty title.
    return mode >= ModeDetector && mode <= ModeWorkOrders ? kModeNames[mode - ModeDetector] : "";
}
