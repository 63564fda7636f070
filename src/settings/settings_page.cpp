// The shared pattern of the settings pages.
#include "settings/settings_page.h"

#include <cstring>

#include "display/lines.h"
#include "display/list.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "settings/settings_list_screen.h"

// The page number doubles as the cursor position in the list, so it is read before settingsPage is
// overwritten: leaving page 4 puts the cursor on item 4.
void leaveSettingsPage() {
    device.menuCursor = device.settingsPage;
    device.settingsPage = PageSettingsList;
    device.fkeyMenuEnabled = 1;
    drawSettingsList();
}

// Works on a copy, so callers may change further fields such as rowStep without touching the
// display's own style.
ListStyle pageStyle(int32_t x0, int32_t x1, int32_t top) {
    ListStyle style = device.display.listStyle;
    style.x0 = x0;
    style.x1 = x1;
    style.top = top;
    return style;
}

void drawPageItems(ListStyle style, int32_t count, const char* const* items) {
    if (device.dropDownOpen == 1) style.greyAll = 1;
    drawList(style, count, device.menuCursor - 1, items);
}

void drawValueColumn(ListStyle style, int32_t count, const char* const* values) {
    style.noCursor = 1;
    drawList(style, count, -1, values);
}

// `value` is the row counted from 0. Greying is switched off because the list underneath may be
// greyed while this one is in use.
void drawDropDown(ListStyle style, int32_t count, uint8_t value, const char* const* texts) {
    style.greyAll = 0;
    style.greyRow = -1;
    drawList(style, count, value, texts);
}

void drawDropDownSoftKeys() {
    drawSoftKeys("Page Up", "", "", "Page Down");
}

void drawBackSoftKeys() {
    drawSoftKeys("", "", "", "Back");
}

void drawFramedText(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const char* text) {
    fillRect(x0, y0, x1, y1, 1);
    frameRect(x0, y0, x1, y1, 8);
    // Centres text 14 pixels high: a box from 260 to 280 puts it at 263.
    drawText(x0 + 2, y0 + (y1 - y0 - 14) / 2, 0, text);
}

void fieldText(char* out, const char* field, int32_t size) {
    // A size of zero or less gives an empty text, and the bounded length keeps the read inside a
    // field that has no terminator.
    const size_t n = size > 0 ? strnlen(field, static_cast<size_t>(size)) : 0;
    std::memcpy(out, field, n);
    out[n] = 0;
}
