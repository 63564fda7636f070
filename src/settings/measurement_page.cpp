// Settings page 4. The channel plan follows the TV standard as soon as its list closes; the
// band settings keep their channel numbers, which then point into the new plan.
#include "settings/measurement_page.h"

#include "display/cursor.h"
#include "display/menu_items.h"
#include "runtime/device_state.h"
#include "settings/settings_page.h"
#include "settings/text_entry.h"
#include "storage/channel_plan.h"

namespace {

// Lets the user set four list-type options, with device.menuCursor selecting the row and
// device.dropDownOpen showing whether its list is open. Drawing and key handling both get the
// setting and its texts from choice, and moving in a list writes the setting at once. Changing the
// TV standard also needs the channel plan loaded, which the key handler does around the edit.
constexpr int32_t kRowHeight = 20;

const char* const kItems[] = {"1.TV standard", "2.LTE level", "3.LTE SAW BPF", "4.LTE standard"};
const char* const kStandards[] = {"NTSC", "PAL B/G", "PAL D/K"};
const char* const kOffOn[] = {"Off", "On"};
const char* const kLteStandards[] = {"US 700~MHz", "EU 800~MHz"};

struct Choice {
    // Points into device.settings; the stored value is the position in texts.
    uint8_t* value;
    const char* const* texts;
    int32_t count;
};

Choice choice(uint8_t item) {
    SettingsBlock& s = device.settings;
    switch (item) {
        case 1:
            return {&s.tvStandard, kStandards, 3};
        case 2:
            return {&s.lteLevel, kOffOn, 2};
        case 3:
            return {&s.lteSawBpf, kOffOn, 2};
        default:
            return {&s.lteStandard, kLteStandards, 2};
    }
}

}  // namespace

void drawMeasurementPage() {
    drawScreenHead("Settings - Measurement");
    drawPageItems(pageStyle(0, 155, 290), 4, kItems);
    const uint8_t item = device.menuCursor;
    if (device.dropDownOpen == 1 && item >= 1 && item <= 4) {
        const Choice c = choice(item);
        // The list opens at its own row, so item 3 starts at 290 - 40 = 250.
        drawDropDown(pageStyle(155, 239, 290 - (item - 1) * kRowHeight), c.count, *c.value,
                     c.texts);
        drawDropDownSoftKeys();
        return;
    }
    const char* values[4];
    for (uint8_t i = 1; i <= 4; ++i) {
        const Choice c = choice(i);
        // A stored value outside its list is shown blank instead of indexing past the texts.
        values[i - 1] = *c.value < c.count ? c.texts[*c.value] : "";
    }
    drawValueColumn(pageStyle(155, 239, 290), 4, values);
    drawBackSoftKeys();
}

HandlerResult measurementSettingsKeys(KeyCode code) {
    const uint8_t item = device.menuCursor;
    if (device.dropDownOpen == 1) {
        if (code == KeyOk) {
            device.dropDownOpen = 0;
            // Moving through the list only changes the setting; the plan is loaded once, for the
            // standard finally chosen.
            if (item == 1) loadChannelPlan();
        } else {
            const Choice c = choice(item);
            moveCursorPaged(code, *c.value, c.count, 10);
        }
        drawMeasurementPage();
        return ResultNone;
    }
    if (code == KeyExit || code == KeyF4) {
        device.settingsPages.entry.entryMode = EntryLetters;
        leaveSettingsPage();
        return ResultNone;
    }
    if (code == KeyOk) {
        device.dropDownOpen = 1;
        // The plan is loaded on opening as well, while the standard is still unchanged.
        if (item == 1) loadChannelPlan();
    } else {
        moveCursor(code, device.menuCursor, 4);
    }
    drawMeasurementPage();
    return ResultNone;
}
