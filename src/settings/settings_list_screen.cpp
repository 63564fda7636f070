/*
 * Paints the top-level settings screen on a local copy of the display's list style, so the shared
 * style keeps its values. menuCursor counts from 1 and list rows from 0, so cursor 3 marks row 2;
 * the password box is painted after the list while passwordState is 1.
 */
#include "settings/settings_list_screen.h"

#include "display/list.h"
#include "display/menu_items.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "runtime/firmware_version.h"
#include "settings/calibration_pages.h"

void drawSettingsList() {
    drawScreenHead("Settings");
    ListStyle style = device.display.listStyle;
    style.x1 = 150;
    style.top = 290;
    drawList(style, 6, device.menuCursor - 1, kSettingsItems);
    drawText(10, 25, 8, "Software release");
    drawText(145, 25, 8, kVersionText);
    if (device.settingsPages.passwordState == 1) drawPasswordBox(155);
    drawTopLevelSoftKeys();
}
