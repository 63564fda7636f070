// Settings page 6. The map names scroll by pages of 15; the cursor only picks the window.
#include "settings/info_page.h"

#include "display/cursor.h"
#include "display/list.h"
#include "display/menu_items.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "runtime/firmware_version.h"
#include "settings/settings_page.h"

namespace {

// Shows the software release, the MAC address when the communication module is set to 1, and a
// scrolling list of map names, and redraws after each key that does not leave the page.
constexpr int32_t kMapRows = 15;

}  // namespace

void drawInfoPage() {
    drawScreenHead("Settings - Info");
    drawText(5, 285, 8, "Software release");
    drawText(140, 285, 8, kVersionText);
    // Holds the height of the last text line, from which the rest is placed: the list starts at
    // 263 without a MAC address and at 245 with one.
    int32_t a = 285;
    if (device.commModule == 1) {
        char mac[sizeof device.settings.macAddressText + 1];
        fieldText(mac, device.settings.macAddressText, sizeof device.settings.macAddressText);
        drawText(5, 267, 8, "MAC address");
        drawText(100, 267, 8, mac);
        a = 267;
    }
    drawCentredText(120, a - 18, 0, 1, "GPS maps");

    const FileState& f = device.files;
    // The count is limited to the size of the names array before it is filled.
    const int32_t count =
        f.mapCount < 0 ? 0 : (f.mapCount > kMaxDirEntries ? kMaxDirEntries : f.mapCount);
    const char* names[kMaxDirEntries];
    for (int32_t i = 0; i < count; ++i) names[i] = f.mapNames[i];
    ListStyle style = pageStyle(0, 239, a - 22);
    style.rowHeight = 16;
    style.visibleRows = kMapRows;
    style.noCursor = 1;
    drawList(style, count, device.menuCursor, names);
    drawSoftKeys("Page Up", "    ", "Back", "Page Down");
}

HandlerResult infoKeys(KeyCode code) {
    // Back is the third soft key here, because the fourth one pages down.
    if (code == KeyExit || code == KeyF3) {
        leaveSettingsPage();
        return ResultNone;
    }
    moveCursorPaged(code, device.menuCursor, device.files.mapCount, kMapRows);
    drawInfoPage();
    return ResultNone;
}
