// The profile pages: item labels and their values in alternate rows. Passwords are shown as
// one "*" per character, also while they are typed, and live only in the profile record.
#include "settings/profile_pages.h"

#include <cstring>

#include "display/cursor.h"
#include "display/menu_items.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "settings/connections_page.h"
#include "settings/settings_page.h"
#include "settings/text_entry.h"
#include "storage/profile_list.h"

namespace {

// One list row in pixels. Labels and values alternate, so item k has its label at 300 - 40 * (k -
// 1) and its value 20 below; the drop-down and edit field positions further down are worked out
// from the same step and must change with it.
constexpr int32_t kRowHeight = 20;
// Typing stops at 30 characters while the field shows the last 28 of them. A record field with
// less room cuts the text again when copyEntryText stores it.
constexpr int32_t kFieldLength = 30;
constexpr int32_t kFieldVisible = 28;

const char* const kGsmItems[] = {"1.Profile name", "2.APN",      "3.User name",
                                 "4.Password",     "5.GSM band", "6.WCDMA band"};
const char* const kWifiItems[] = {"1.Profile name", "2.Network SSID", "3.Password"};
const char* const kGsmBands[] = {"GSM 900MHz + DCP 1800MHz", "GSM 900MHz + PCS 1900MHz",
                                 "GSM 850MHz + PCS 1800MHz", "GSM 850MHz + PCS 1900MHz"};
const char* const kWcdmaBands[] = {"2100MHz", "1900MHz", "850MHz", "2100MHz / 1900MHz / 850MHz"};

bool wifi() {
    return device.commModule == 1;
}

int32_t itemCount() {
    return wifi() ? 3 : 6;
}

// Hands out a reference into the list in memory, so edits change the record at once; only
// leaveProfile writes the file.
ProfileRecord& profile() {
    // The index always stands inside the list; the spare record backs an empty one.
    int32_t i = device.settings.profileIndex;
    if (i > kMaxProfiles) i = kMaxProfiles;
    return device.files.profileList[i];
}

// The text field behind item `item`, or nullptr for the band items.
struct Field {
    // Points into the profile record itself. The bytes may fill the field without a terminator, so
    // readers go through strnlen or fieldText with `size`.
    char* text;
    int32_t size;
    bool secret;
};

// The item numbers follow the labels of the module in use: item 3 is the password on WiFi but the
// user name on GSM, where the password is item 4. A change to either label table must be matched
// here and in itemCount.
Field field(uint8_t item) {
    ProfileRecord& p = profile();
    switch (item) {
        case 1:
            return {p.name, sizeof p.name, false};
        case 2:
            // The same record field holds the APN of a GSM profile and the SSID of a WiFi one.
            return {p.apn, sizeof p.apn, false};
        case 3:
            if (wifi()) return {p.password, sizeof p.password, true};
            return {p.userName, sizeof p.userName, false};
        case 4:
            if (!wifi()) return {p.password, sizeof p.password, true};
            return {nullptr, 0, false};
        default:
            return {nullptr, 0, false};
    }
}

bool isBandItem(uint8_t item) {
    return !wifi() && (item == 5 || item == 6);
}

// Every item other than 5 yields the WCDMA byte, so ask isBandItem first. The result is a
// reference because the drop-down moves its cursor directly in the setting.
uint8_t& bandByte(uint8_t item) {
    return item == 5 ? profile().gsmBand : profile().wcdmaBand;
}

const char* bandText(uint8_t item) {
    const uint8_t v = bandByte(item);
    // The byte comes from the record and may lie beyond the four texts; such a value is shown as
    // an empty row instead of indexing past the table.
    if (v >= 4) return "";
    return item == 5 ? kGsmBands[v] : kWcdmaBands[v];
}

// Draws labels from 300 and values from 280 with a row step of 2, so the two lists interleave.
// Whatever is open for the cursor's item is drawn last, over both.
void drawProfile(const char* title, const char* const* items) {
    drawScreenHead(title);
    const int32_t n = itemCount();
    ListStyle labels = pageStyle(0, 239, 300);
    labels.rowStep = 2;
    drawPageItems(labels, n, items);

    // Values: texts in their fields' bounds, passwords as stars.
    char texts[6][66];
    // Holds pointers into `texts`, which therefore has to live until drawValueColumn has run.
    const char* values[6];
    for (uint8_t item = 1; item <= n; ++item) {
        char* out = texts[item - 1];
        const Field f = field(item);
        if (f.text != nullptr && f.secret) {
            // Only the length of the password is taken; its characters are not copied into the row
            // text.
            const size_t length = strnlen(f.text, static_cast<size_t>(f.size));
            std::memset(out, '*', length);
            out[length] = 0;
        } else if (f.text != nullptr) {
            fieldText(out, f.text, f.size);
        } else {
            std::strcpy(out, bandText(item));
        }
        values[item - 1] = out;
    }
    ListStyle column = pageStyle(0, 239, 280);
    column.rowStep = 2;
    column.borders = kBordersNoTop;
    drawValueColumn(column, n, values);

    const uint8_t item = device.menuCursor;
    if (device.dropDownOpen == 1 && isBandItem(item)) {
        // The four rows take 80 pixels and end on the upper edge of the item's label: item 5 has
        // its label at 140 and the list runs from 220 down to 140, item 6 has it at 100 and the
        // list runs from 180 to 100.
        const int32_t top = 300 - (item == 5 ? 4 : 6) * kRowHeight;
        drawDropDown(pageStyle(0, 239, top), 4, bandByte(item),
                     item == 5 ? kGsmBands : kWcdmaBands);
        drawDropDownSoftKeys();
    } else if (device.dropDownOpen == 1 && item >= 1 && item <= n) {
        // The edit field covers the item's value row. Item 1 gives 260 to 280 with the grid at
        // 160; item 4 gives 140 to 160, and the grid moves down to 136 to stay clear of it.
        const int32_t top = 280 - 2 * (item - 1) * kRowHeight;
        const int32_t y0 = top - kRowHeight;
        // The grid stands below the field, or lower down when the field is low on the page.
        const int32_t gridTop = y0 - 4 < 160 ? y0 - 4 : 160;
        drawTextEntry(80, gridTop, 0, y0, 239, top, kFieldVisible, kFieldLength,
                      field(item).secret);
    } else {
        drawBackSoftKeys();
    }
}

void closeSecretEdit(bool secret) {
    // A typed password leaves no copy behind once its edit closes.
    if (secret) setEntryText("");
}

// Handles keys while dropDownOpen is 1. A band changes in the record with each cursor move, so
// KeyOk just closes the list and there is no cancel; a text reaches the record only on accept.
HandlerResult editKeys(KeyCode code) {
    const uint8_t item = device.menuCursor;
    if (isBandItem(item)) {
        if (code == KeyOk) {
            device.dropDownOpen = 0;
        } else {
            moveCursorPaged(code, bandByte(item), 4, 10);
        }
        drawProfilePage();
        return ResultNone;
    }
    const Field f = field(item);
    // Runs before anything else because accept and cancel also clear dropDownOpen, which makes the
    // redraw below show the plain page again.
    const int32_t verdict = textEntryAccept(code);
    if (verdict == EntryAccept && f.text != nullptr) copyEntryText(f.text, f.size);
    if (verdict == EntryTyping) textEntryKey(code, kFieldLength);
    // Has to follow the copy above, since it empties the entry the accepted password is taken
    // from.
    if (verdict != EntryTyping) closeSecretEdit(f.secret);
    drawProfilePage();
    return ResultNone;
}

void leaveProfile() {
    FileState& f = device.files;
    SettingsPagesState& p = device.settingsPages;
    // Only a newly added record is dropped for lack of a name; an existing profile whose name was
    // cleared is still saved.
    if (p.newRecord == 1 && profile().name[0] == 0) {
        // A profile added without a name is dropped and never reaches the file.
        if (f.profileCount > 0) f.profileCount -= 1;
        device.settings.profileIndex = 0;
    } else {
        saveProfileList();
        loadProfileList();
    }
    device.connectionsSubPage = SubPageConnections;
    device.menuCursor = 1;
    // Cleared only now, as the test above needs it to tell an added profile from an edited one.
    p.newRecord = 0;
    drawConnectionsPage();
}

}  // namespace

void drawGsmProfilePage() {
    drawProfile("GSM profile", kGsmItems);
}

void drawWifiProfilePage() {
    drawProfile("WiFi profile", kWifiItems);
}

void drawProfilePage() {
    wifi() ? drawWifiProfilePage() : drawGsmProfilePage();
}

// An open edit gets every key first, so KeyExit there cancels the text and leaves the page only
// when pressed again.
HandlerResult profileKeys(KeyCode code) {
    if (device.dropDownOpen == 1) return editKeys(code);
    if (code == KeyExit || code == KeyF4) {
        leaveProfile();
        return ResultNone;
    }
    const uint8_t item = device.menuCursor;
    if (code == KeyOk) {
        // The network of an existing WiFi profile is fixed: its SSID and password stay.
        if (wifi() && device.settingsPages.newRecord == 0 && (item == 2 || item == 3)) {
            return ResultNone;
        }
        device.dropDownOpen = 1;
        const Field f = field(item);
        char text[kEntryTextSize];
        // fieldText writes a terminator after `room` characters, so the limit is one less than the
        // buffer. Band items have no text and start with an empty entry.
        const int32_t room = f.size < kEntryTextSize - 1 ? f.size : kEntryTextSize - 1;
        fieldText(text, f.text != nullptr ? f.text : "", f.text != nullptr ? room : 0);
        setEntryText(text);
        // The entry is shared with other pages, so the mode is set anew each time an edit opens.
        device.settingsPages.entry.entryMode = EntryLetters;
    }
    moveCursor(code, device.menuCursor, itemCount());
    drawProfilePage();
    return ResultNone;
}
