// Settings page 2. Items 1 and 2 open the profile and server lists, from which "Add" and
// "Edit" lead to their pages and KeyClear asks before a record is deleted; item 3 types the
// ISM carrier in MHz, item 4 chooses whether the detector starts with ISM FSK on.
#include "settings/connections_page.h"

#include "display/cursor.h"
#include "display/message_box.h"
#include "display/softkeys.h"
#include "settings/connection_values.h"
#include "storage/profile_list.h"
#include "storage/server_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/menu_items.h"
#include "runtime/device_state.h"
#include "runtime/overlays.h"
#include "runtime/screen_states.h"
#include "settings/connections_overlays.h"
#include "settings/profile_pages.h"
#include "settings/server_page.h"
#include "settings/settings_page.h"
#include "settings/text_entry.h"

namespace {

constexpr int32_t kListPage = 10;
// Room for three digits, the point and three decimals: "915.250" states a carrier in MHz to the
// single kHz.
constexpr int32_t kCarrierLength = 7;
const char* const kOffOn[] = {"Off", "On"};

SettingsPagesState& pages() {
    return device.settingsPages;
}

// While an item's drop-down is open, drawItems leaves the value off its label, because the open
// entry or list shows it instead.
bool editing(uint8_t item) {
    return device.dropDownOpen == 1 && device.menuCursor == item;
}

// The stored count is clamped before it bounds a loop or an index. The ceiling is kMaxProfiles + 1
// because addProfile already counts the record it has just begun; the name array in
// drawProfileList has that same size, so the two must change together.
int32_t profileCount() {
    const int32_t n = device.files.profileCount;
    return n < 0 ? 0 : (n > kMaxProfiles + 1 ? kMaxProfiles + 1 : n);
}

// No extra entry is needed here: addServer leaves the count alone and starts the new server in the
// edit fields.
int32_t serverCount() {
    const int32_t n = device.files.serverCount;
    return n < 0 ? 0 : (n > kMaxServers ? kMaxServers : n);
}

void drawItems() {
    char carrier[48] = "3.ISM FSK carrier";
    char ism[32] = "4.Default ISM FSK";
    if (!editing(3)) {
        std::snprintf(carrier, sizeof carrier, "3.ISM FSK carrier %.3f~MHz",
                      device.settings.ismCarrierKHz / 1000.0);
    }
    if (!editing(4)) {
        // A stored byte above 1 would index past the two texts of kOffOn, so it shows no value at
        // all.
        const uint8_t v = device.settings.defaultIsmFsk;
        std::snprintf(ism, sizeof ism, "4.Default ISM FSK  %s", v < 2 ? kOffOn[v] : "");
    }
    const char* const items[] = {"1.Connection profile", "2.Server", carrier, ism};
    ListStyle style = pageStyle(0, 239, 290);
    style.rowStep = 2;
    drawPageItems(style, 4, items);
}

// Both buffers start with the text for "nothing selected", which stays whenever the stored index
// lies outside the list, as it does for every index when the list is empty.
void drawSelection() {
    char profile[64] = " No profile";
    char server[96] = " No server";
    const uint8_t p = device.settings.profileIndex;
    if (p < profileCount()) {
        fieldText(profile, device.files.profileList[p].name,
                  sizeof device.files.profileList[p].name);
    }
    const uint8_t s = device.settings.serverIndex;
    if (s < serverCount()) {
        char name[17];
        char address[17];
        fieldText(name, device.files.serverName[s], 16);
        fieldText(address, device.files.serverAddressText[s], 16);
        std::snprintf(server, sizeof server, "%s - %s", name, address);
    }
    const char* const values[] = {profile, server};
    ListStyle style = pageStyle(0, 239, 270);
    style.rowStep = 2;
    style.borders = kBordersNoTop;
    drawValueColumn(style, 2, values);
}

void drawProfileList() {
    drawFramedText(0, 270, 239, 290, "1.Connection profile");
    const int32_t n = profileCount();
    const char* names[kMaxProfiles + 1];
    for (int32_t i = 0; i < n; ++i) names[i] = device.files.profileList[i].name;
    drawDropDown(pageStyle(0, 239, 270), n, device.settings.profileIndex, names);
    drawSoftKeys("Page Up", "Add", "Edit", "Page Down");
}

// Two drop-downs meet at x = 110 and look like one table. Both must get the same count and the
// same current index, or a name would stand beside another server's address.
void drawServerList() {
    drawFramedText(0, 230, 239, 250, "2.Server");
    const int32_t n = serverCount();
    const char* names[kMaxServers];
    const char* addresses[kMaxServers];
    for (int32_t i = 0; i < n; ++i) {
        names[i] = device.files.serverName[i];
        addresses[i] = device.files.serverAddressText[i];
    }
    drawDropDown(pageStyle(0, 110, 230), n, device.settings.serverIndex, names);
    drawDropDown(pageStyle(110, 239, 230), n, device.settings.serverIndex, addresses);
    drawSoftKeys("Page Up", "Add", "Edit", "Page Down");
}

// The cursor's item decides whether a profile or a server is named. If the index lies outside the
// list, the name stays empty and the last line is just "?".
void drawDeleteQuestion() {
    char last[80];
    const bool profile = device.menuCursor == 1;
    char name[64] = "";
    if (profile && device.settings.profileIndex < profileCount()) {
        fieldText(name, device.files.profileList[device.settings.profileIndex].name, 60);
    } else if (!profile && device.settings.serverIndex < serverCount()) {
        fieldText(name, device.files.serverName[device.settings.serverIndex], 16);
    }
    std::snprintf(last, sizeof last, "%s?", name);
    static const char* const kLines[] = {"Do you want", "to delete record"};
    drawMessageBox(200, 6, 2, kLines, last);
    drawSoftKeys("Yes", "", "", "No");
}

// After deleting record `was` the one before it is selected, the first staying first.
uint8_t indexAfterDelete(int32_t was, int32_t count) {
    // With three records and was = 2, next is 1, which fits the two that remain. Deleting the only
    // record gives 0. If the reloaded list is shorter than expected, say was = 5 and count = 3,
    // next falls from 4 to 2.
    int32_t next = was > 0 ? was - 1 : 0;
    if (next >= count) next = count > 0 ? count - 1 : 0;
    return static_cast<uint8_t>(next);
}

void deleteSelected() {
    if (device.menuCursor == 1) {
        const int32_t was = device.settings.profileIndex;
        // Any result but 1 ends the deletion before the list is reloaded or the selection moved.
        // The new index is worked out after the reload, because it has to fit the new count.
        if (saveProfileListWithout() != 1) return;
        loadProfileList();
        device.settings.profileIndex = indexAfterDelete(was, profileCount());
    } else if (device.menuCursor == 2) {
        const int32_t was = device.settings.serverIndex;
        if (saveServerListWithout() != 1) return;
        loadServerList();
        device.settings.serverIndex = indexAfterDelete(was, serverCount());
    }
}

void addProfile() {
    FileState& f = device.files;
    // The list keeps one spare record for the profile being added.
    if (profileCount() >= kMaxProfiles) return;
    // Taken before the count is raised: with three profiles the new one gets index 3 and the count
    // becomes 4, so the selection already points at a counted record.
    const int32_t at = profileCount();
    device.settings.profileIndex = static_cast<uint8_t>(at);
    f.profileCount = at + 1;
    // Clears what an earlier record may have left in this slot, so the new profile starts empty.
    std::memset(&f.profileList[at], 0, sizeof f.profileList[at]);
    device.connectionsSubPage = SubPageProfiles;
    pages().newRecord = 1;
    TextEntry& e = pages().entry;
    setEntryText("");
    e.entryMode = EntryLetters;
    e.spaceIsPoint = 0;
    device.menuCursor = 1;
    drawProfilePage();
}

void editProfile() {
    if (profileCount() == 0) return;
    device.connectionsSubPage = SubPageProfiles;
    device.menuCursor = 1;
    device.dropDownOpen = 0;
    drawProfilePage();
}

void addServer() {
    if (serverCount() >= kMaxServers) return;
    SettingsPagesState& p = pages();
    device.connectionsSubPage = SubPageServers;
    setEntryText("");
    std::memset(p.editServerName, 0, sizeof p.editServerName);
    std::memset(p.editAddressText, 0, sizeof p.editAddressText);
    std::memset(p.editHostName, 0, sizeof p.editHostName);
    std::memset(p.editAddress, 0, sizeof p.editAddress);
    p.newRecord = 1;
    p.serverStep = 0;
    p.entry.entryMode = EntryLetters;
    p.entry.spaceIsPoint = 0;
    drawServerPage();
}

// The record is copied into the edit fields, so the list keeps its old values while the server
// page is worked on. The name also goes into the text entry, to match serverStep 0.
void editServer() {
    if (serverCount() == 0) return;
    SettingsPagesState& p = pages();
    const FileState& f = device.files;
    const uint8_t s = device.settings.serverIndex;
    device.connectionsSubPage = SubPageServers;
    fieldText(p.editServerName, f.serverName[s], sizeof p.editServerName - 1);
    fieldText(p.editHostName, f.serverHostName[s], sizeof p.editHostName - 1);
    setEntryText(p.editServerName);
    const uint8_t* a = f.serverAddress[s];
    std::snprintf(p.editAddressText, sizeof p.editAddressText, "%d.%d.%d.%d", a[0], a[1], a[2],
                  a[3]);
    std::memcpy(p.editAddress, a, sizeof p.editAddress);
    p.serverStep = 0;
    p.entry.entryMode = EntryLetters;
    p.entry.spaceIsPoint = 0;
    drawServerPage();
}

// The drop-down stays open underneath, so the list is shown again once the question is answered.
// The value 2 is what both the page's drawing and its overlay table test for.
void askDelete() {
    pages().deleteQuestion = 2;
    drawDeleteQuestion();
}

// Branches that hand over to another page or to the question return early, so that the redraw at
// the end does not paint the list over them. With an empty list KeyF3 and KeyClear only redraw.
HandlerResult listKeys(KeyCode code, bool profiles) {
    const int32_t count = profiles ? profileCount() : serverCount();
    if (code == KeyOk) {
        device.dropDownOpen = 0;
    } else if (code == KeyF2) {
        profiles ? addProfile() : addServer();
        return ResultNone;
    } else if (code == KeyF3) {
        if (count > 0) {
            profiles ? editProfile() : editServer();
            return ResultNone;
        }
    } else if (code == KeyClear) {
        if (count > 0) {
            askDelete();
            return ResultNone;
        }
    } else {
        // Both settings have the same type, so the conditional names the setting itself and the
        // cursor moves it directly. The selection therefore changes with each step, and KeyOk only
        // closes the list.
        moveCursorPaged(code, profiles ? device.settings.profileIndex : device.settings.serverIndex,
                        count, kListPage);
    }
    drawConnectionsPage();
    return ResultNone;
}

// The carrier's entry switches the shared text entry to numeric; closing puts it back to letters.
void closeEntry() {
    device.dropDownOpen = 0;
    pages().entry.entryMode = EntryLetters;
}

// KeyOk and KeyF1 store the typed carrier, while KeyF4 closes the entry and leaves the setting as
// it was.
HandlerResult carrierKeys(KeyCode code) {
    TextEntry& e = pages().entry;
    if (code == KeyOk || code == KeyF1) {
        closeEntry();
        // "915.250" becomes 915250 kHz. An empty text reads as 0, which clampIsmCarrier raises to
        // 869850.
        const double mhz = std::strtod(e.entryText, nullptr);
        const double kHz = mhz * 1000.0;
        // Out-of-range texts ("99999999") land below or above the bands and are clamped.
        const int32_t whole =
            kHz > 2.0e9 ? 2000000000 : (kHz < -2.0e9 ? -2000000000 : static_cast<int32_t>(kHz));
        device.settings.ismCarrierKHz = clampIsmCarrier(whole);
    } else if (code == KeyF4) {
        closeEntry();
    }
    // This comes after the value has been read, so a closing key cannot alter what is stored.
    // KeyClear is left out of the point rule below: if it shortened "915." to "915", the point
    // would come straight back.
    textEntryKey(code, kCarrierLength);
    // The point follows the whole megahertz at once: typing 915 shows 915.
    if (code != KeyClear && std::strlen(e.entryText) == 3) std::strcat(e.entryText, ".");
    drawConnectionsPage();
    return ResultNone;
}

HandlerResult defaultIsmKeys(KeyCode code) {
    if (code == KeyOk) {
        closeEntry();
    } else {
        moveCursorPaged(code, device.settings.defaultIsmFsk, 2, kListPage);
    }
    drawConnectionsPage();
    return ResultNone;
}

}  // namespace

HandlerResult deleteQuestionKeys(KeyCode code) {
    // A redraw (after the shut-down question) shows the question again over the list.
    if (code == EventRedraw) drawConnectionsPage();
    // Every other key is swallowed here, so nothing on the page or in the list moves while the
    // question waits.
    if (code != KeyF1 && code != KeyF4) return ResultNone;
    if (code == KeyF1) deleteSelected();
    // Must be cleared before the redraw, because drawConnectionsPage paints the question again as
    // long as this is 2.
    pages().deleteQuestion = 0;
    drawConnectionsPage();
    return ResultNone;
}

// The keys of an open drop-down change settings and leave menuCursor alone, so it still names the
// item that was opened.
HandlerResult connectionsDropDownKeys(KeyCode code) {
    switch (device.menuCursor) {
        case 1:
            return listKeys(code, true);
        case 2:
            return listKeys(code, false);
        case 3:
            return carrierKeys(code);
        default:
            return defaultIsmKeys(code);
    }
}

void drawConnectionsPage() {
    drawScreenHead("Settings - Connections");
    drawItems();
    if (device.dropDownOpen == 0) {
        drawSelection();
        drawBackSoftKeys();
    } else if (device.menuCursor == 1) {
        drawProfileList();
    } else if (device.menuCursor == 2) {
        drawServerList();
    } else if (device.menuCursor == 3) {
        drawTextEntry(80, 160, 155, 190, 239, 210, kCarrierLength, kCarrierLength);
    } else {
        drawDropDown(pageStyle(180, 239, 170), 2, device.settings.defaultIsmFsk, kOffOn);
        drawSoftKeys("", "", "", "");
    }
    // Drawn last so that the box lies on top of the list it asks about.
    if (pages().deleteQuestion == 2) drawDeleteQuestion();
}

HandlerResult connectionsKeys(KeyCode code) {
    HandlerResult answer;
    // The overlays get the code first, and answer is read only when they took it. That is why
    // KeyExit leaves the page only if no open question or drop-down claimed it.
    if (overlayKeys(connectionsOverlays(), code, answer)) return answer;
    if (code == KeyExit || code == KeyF4) {
        leaveSettingsPage();
        return ResultNone;
    }
    if (code == KeyOk) {
        device.dropDownOpen = 1;
        if (device.menuCursor == 3) {
            char text[32];
            // The entry starts from the stored carrier, so 869850 appears as "869.850", exactly
            // kCarrierLength characters.
            std::snprintf(text, sizeof text, "%.3f", device.settings.ismCarrierKHz / 1000.0);
            setEntryText(text);
            pages().entry.entryMode = EntryNumeric;
        }
    } else {
        moveCursor(code, device.menuCursor, 4);
    }
    drawConnectionsPage();
    return ResultNone;
}
