// Settings page 1: autostart, the automatic detector profile and the GPS module on the page
// itself; volume, alarm levels and buzzer on "Sound"; the device's and the technician's
// identity on "About me".
#include "settings/general_pages.h"

#include <cstdio>

#include "display/cursor.h"
#include "display/menu_items.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "settings/settings_page.h"
#include "settings/text_entry.h"

namespace {

// Runs three pages that share device.menuCursor and device.dropDownOpen: the general page and its
// two sub-pages, which device.generalSubPage tells apart. Each key handler first serves an open
// edit, then the keys that leave the page, then OK and cursor movement, and redraws its page. A
// Choice ties a row to its setting and texts, so drawing and key handling work from the same
// description. Lists change the setting at once, while the technician's identity is typed into the
// shared text entry and copied over on acceptance.
constexpr int32_t kRowHeight = 20;
constexpr int32_t kIdentityLength = 15;

const char* const kOffOn[] = {"Off", "On"};
const char* const kGpsModules[] = {"Furuno", "Connor"};
// Settings store the position in these lists, so their order is part of the stored format. Volume
// runs downwards: 0 is 100% and 4 is off, unlike kOffOn, where 0 is off.
const char* const kVolumes[] = {"100%", "75%", "50%", "25%", "Off"};
// "\x01" is the micro sign.
const char* const kLeakLevels[] = {"1~\x01V/m",   "2~\x01V/m",  "5~\x01V/m",   "10~\x01V/m",
                                   "20~\x01V/m",  "50~\x01V/m", "100~\x01V/m", "200~\x01V/m",
                                   "500~\x01V/m", "1~mV/m",     "off"};
const char* const kBuzzerTypes[] = {"~4.1~kHz", "~2.7~kHz"};

const char* const kSoundItems[] = {"1.Volume", "2.Leakage low level", "3.Leakage high level",
                                   "4.Buzzer type", "5.Communication alarm"};
const char* const kAboutItems[] = {"1.Device ID", "2.Technic. ID"};

// One setting of a page: its value, its texts and the page size of its drop-down.
struct Choice {
    // Points into device.settings, so moving through a list changes the live setting without a
    // separate store step.
    uint8_t* value;
    const char* const* texts;
    int32_t count;
    int32_t page;
};

Choice generalChoice(uint8_t item) {
    SettingsBlock& s = device.settings;
    if (item == 3) return {&s.autostart, kOffOn, 2, 2};
    if (item == 4) return {&s.autoDetProfile, kOffOn, 2, 2};
    // Any item other than 3 and 4 ends up here, so callers taking the item from the cursor test
    // isGeneralChoice first.
    return {&s.gpsModule, kGpsModules, 2, 2};
}

Choice soundChoice(uint8_t item) {
    SettingsBlock& s = device.settings;
    switch (item) {
        case 1:
            return {&s.volume, kVolumes, 5, 10};
        case 2:
            // The value is a position from 0 to 10, not a field strength: 3 means 10 µV/m and 10
            // means off.
            return {&s.leakLowLevel, kLeakLevels, 11, 10};
        case 3:
            return {&s.leakHighLevel, kLeakLevels, 11, 10};
        case 4:
            return {&s.buzzerType, kBuzzerTypes, 2, 10};
        default:
            return {&s.communicationAlarm, kOffOn, 2, 10};
    }
}

// The text of a value, or "" for a value outside its list.
const char* valueText(const Choice& c) {
    // The check keeps a stored value beyond the list from reading past the end of the texts.
    return *c.value < c.count ? c.texts[*c.value] : "";
}

bool isGeneralChoice(uint8_t item) {
    return item >= 3 && item <= 5;
}

}  // namespace

void drawGeneralPage() {
    drawScreenHead("Settings - General");
    char autostart[48];
    char profile[48];
    char gps[48];
    std::snprintf(autostart, sizeof autostart, "%s          %s", "3.Autostart",
                  valueText(generalChoice(3)));
    std::snprintf(profile, sizeof profile, "%s   %s", "4.Auto Det.profile",
                  valueText(generalChoice(4)));
    std::snprintf(gps, sizeof gps, "%s      %s", "5.GPS module", valueText(generalChoice(5)));
    const char* const items[] = {"1.Audio management", "2.About me", autostart, profile, gps};
    drawPageItems(pageStyle(0, 200, 290), 5, items);

    const uint8_t item = device.menuCursor;
    if (device.dropDownOpen == 1 && isGeneralChoice(item)) {
        const Choice c = generalChoice(item);
        const int32_t x0 = item == 5 ? 144 : 168;
        // The list opens at its own row: item 5 gives 290 - 4 * 20 = 210.
        drawDropDown(pageStyle(x0, 200, 290 - (item - 1) * kRowHeight), c.count, *c.value, c.texts);
        drawDropDownSoftKeys();
    } else {
        drawBackSoftKeys();
    }
}

HandlerResult generalKeys(KeyCode code) {
    if (device.dropDownOpen == 1) {
        // OK only closes the list, because the selection has been written already. No key here
        // brings the earlier value back.
        if (code == KeyOk) {
            device.dropDownOpen = 0;
        } else if (isGeneralChoice(device.menuCursor)) {
            const Choice c = generalChoice(device.menuCursor);
            moveCursorPaged(code, *c.value, c.count, c.page);
        }
        drawGeneralPage();
        return ResultNone;
    }
    if (code == KeyExit || code == KeyF4) {
        leaveSettingsPage();
        return ResultNone;
    }
    if (code == KeyOk && device.menuCursor == 1) {
        device.generalSubPage = SubPageSound;
        // The cursor is shared between the pages, so it is set to the first row of the sub-page
        // before that is drawn.
        device.menuCursor = 1;
        drawSoundPage();
        return ResultNone;
    }
    if (code == KeyOk && device.menuCursor == 2) {
        device.generalSubPage = SubPageAbout;
        device.menuCursor = 1;
        drawAboutPage();
        return ResultNone;
    }
    if (code == KeyOk) {
        // Items 1 and 2 have returned above, so what opens here is one of the drop-downs.
        device.dropDownOpen = 1;
    } else {
        moveCursor(code, device.menuCursor, 5);
    }
    drawGeneralPage();
    return ResultNone;
}

void drawSoundPage() {
    drawScreenHead("Sound");
    drawPageItems(pageStyle(0, 175, 290), 5, kSoundItems);
    ListStyle column = pageStyle(175, 239, 290);
    // Room for all eleven leakage levels at once.
    column.visibleRows = 11;
    const uint8_t item = device.menuCursor;
    if (device.dropDownOpen == 1 && item >= 1 && item <= 5) {
        // The long lists start at the top; the short ones stand at their item's row.
        if (item >= 4) column.top = 290 - (item - 1) * kRowHeight;
        const Choice c = soundChoice(item);
        drawDropDown(column, c.count, *c.value, c.texts);
        drawDropDownSoftKeys();
        return;
    }
    const char* values[5];
    // Rows count from 0 in the array but from 1 in soundChoice.
    for (uint8_t i = 0; i < 5; ++i) values[i] = valueText(soundChoice(static_cast<uint8_t>(i + 1)));
    drawValueColumn(column, 5, values);
    drawBackSoftKeys();
}

HandlerResult soundKeys(KeyCode code) {
    if (device.dropDownOpen == 1) {
        if (code == KeyOk) {
            device.dropDownOpen = 0;
        } else {
            // The cursor stays put while the list is open, so each key finds the same setting.
            const Choice c = soundChoice(device.menuCursor);
            moveCursorPaged(code, *c.value, c.count, c.page);
        }
        drawSoundPage();
        return ResultNone;
    }
    if (code == KeyExit || code == KeyF4) {
        device.menuCursor = 1;  // back on "1.Audio management"
        device.generalSubPage = SubPageGeneral;
        drawGeneralPage();
        return ResultNone;
    }
    if (code == KeyOk) {
        device.dropDownOpen = 1;
    } else {
        moveCursor(code, device.menuCursor, 5);
    }
    drawSoundPage();
    return ResultNone;
}

void drawAboutPage() {
    drawScreenHead("About me");
    drawPageItems(pageStyle(0, 115, 290), 2, kAboutItems);
    const ListStyle column = pageStyle(115, 239, 290);
    if (device.dropDownOpen == 1) {
        // The field lies over the value of the row being edited.
        const int32_t top = 290 - (device.menuCursor - 1) * kRowHeight;
        drawTextEntry(80, 160, 115, top - kRowHeight, 239, top, kIdentityLength, kIdentityLength);
        // While typing, neither the values nor the back soft keys are drawn.
        return;
    }
    // Each buffer is one character longer than its settings field, leaving room for a terminator
    // after a completely filled field.
    char deviceId[sizeof device.settings.deviceId + 1];
    char technicianId[sizeof device.settings.technicianId + 1];
    fieldText(deviceId, device.settings.deviceId, sizeof device.settings.deviceId);
    fieldText(technicianId, device.settings.technicianId, sizeof device.settings.technicianId);
    const char* const values[] = {deviceId, technicianId};
    drawValueColumn(column, 2, values);
    drawBackSoftKeys();
}

HandlerResult aboutKeys(KeyCode code) {
    if (device.dropDownOpen == 1) {
        // The verdict comes first: acceptance copies the text, and only a key that counts as
        // typing goes on to the entry. With any other verdict the stored identity stays unchanged.
        const int32_t verdict = textEntryAccept(code);
        if (verdict == EntryAccept) {
            copyEntryText(device.settings.technicianId, sizeof device.settings.technicianId);
        } else if (verdict == EntryTyping) {
            textEntryKey(code, kIdentityLength);
        }
        drawAboutPage();
        return ResultNone;
    }
    if (code == KeyExit || code == KeyF4) {
        device.menuCursor = 2;  // back on "2.About me"
        device.generalSubPage = SubPageGeneral;
        drawGeneralPage();
        return ResultNone;
    }
    // The device identity is the instrument's own and cannot be edited.
    if (code == KeyOk && device.menuCursor == 1) return ResultNone;
    // Letters are selected and the entry starts with the present identity, so it can be corrected
    // instead of typed anew.
    if (code == KeyOk && device.menuCursor == 2) {
        device.dropDownOpen = 1;
        device.settingsPages.entry.entryMode = EntryLetters;
        char technicianId[sizeof device.settings.technicianId + 1];
        fieldText(technicianId, device.settings.technicianId, sizeof device.settings.technicianId);
        setEntryText(technicianId);
    }
    moveCursor(code, device.menuCursor, 2);
    drawAboutPage();
    return ResultNone;
}
