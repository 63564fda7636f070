// The server page in two steps: the server ID (at most 15 characters), then the address as
// dotted numbers or a host name (at most 63 characters). Nothing is saved until the second
// step is accepted; KeyExit drops the edit.
#include "settings/server_page.h"

#include <cstring>

#include "display/menu_items.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "settings/connection_values.h"
#include "settings/connections_page.h"
#include "settings/settings_page.h"
#include "settings/text_entry.h"
#include "storage/server_list.h"

namespace {

constexpr int32_t kNameLength = 15;
constexpr int32_t kHostLength = 63;

SettingsPagesState& pages() {
    return device.settingsPages;
}

// Both ways out, saved or dropped, end here. spaceIsPoint belongs to the shared text entry; left
// at 1, the space key would type "." in the letter entries of other pages.
void backToConnections() {
    pages().newRecord = 0;
    pages().entry.spaceIsPoint = 0;
    device.dropDownOpen = 0;
    device.connectionsSubPage = SubPageConnections;
    drawConnectionsPage();
}

// Keeps the ID in the edit copy and loads the entry for step two: empty for a new server,
// otherwise the host name or, when there is none, the address text.
void acceptName() {
    SettingsPagesState& p = pages();
    copyEntryText(p.editServerName, sizeof p.editServerName);
    if (p.newRecord == 1) {
        setEntryText("");
    } else {
        setEntryText(p.editHostName[0] != 0 ? p.editHostName : p.editAddressText);
    }
    // Set before drawing, because drawServerPage picks the field being edited by the step.
    p.serverStep = 1;
    p.entry.spaceIsPoint = 1;
    drawServerPage();
}

// Validates the second step, stores the server and returns to the connections page. The early
// returns leave the step, the entry and the server list as they were.
void acceptAddress() {
    SettingsPagesState& p = pages();
    if (p.entry.entryText[0] == 0) return;  // an empty address is no answer
    // A server keeps either an address or a host name: whichever was typed, the other is zeroed so
    // that no old value remains beside it.
    if (isAddressText()) {
        copyEntryText(p.editAddressText, sizeof p.editAddressText);
        // A refused address stays in the field for correction.
        if (!parseAddressText()) return;
        std::memset(p.editHostName, 0, sizeof p.editHostName);
    } else {
        copyEntryText(p.editHostName, sizeof p.editHostName);
        std::memset(p.editAddress, 0, sizeof p.editAddress);
    }

    FileState& f = device.files;
    const bool adding = p.newRecord == 1;
    if (!adding) {
        const uint8_t s = device.settings.serverIndex;
        // The index is checked against the count and the capacity before the slots are
        // overwritten. Each copy takes the full slot size, so the edit buffers must be at least as
        // large as the slots.
        if (s < f.serverCount && s < kMaxServers) {
            std::memcpy(f.serverName[s], p.editServerName, sizeof f.serverName[s]);
            std::memcpy(f.serverHostName[s], p.editHostName, sizeof f.serverHostName[s]);
            std::memcpy(f.serverAddress[s], p.editAddress, sizeof f.serverAddress[s]);
        }
    }
    // A new server is passed as arguments, while an edited one already stands in the list and the
    // call gets three null pointers.
    const int32_t saved = adding ? saveServerList(p.editServerName, p.editAddress, p.editHostName)
                                 : saveServerList(nullptr, nullptr, nullptr);
    loadServerList();
    // A server that was added and saved becomes the selected one: with a count of 3 after
    // reloading, the index is 2.
    if (adding && saved == 1 && f.serverCount > 0) {
        device.settings.serverIndex = static_cast<uint8_t>(f.serverCount - 1);
    }
    backToConnections();
}

}  // namespace

// The field of the current step is drawn as a text entry, the other as plain framed text. A host
// name may have 63 characters, of which the entry shows the last 28.
void drawServerPage() {
    const SettingsPagesState& p = pages();
    drawScreenHead("HUB server");
    drawCentredText(120, 280, 0, 0, "Server ID");
    if (p.serverStep == 0) {
        drawTextEntry(80, 160, 1, 260, 238, 280, kNameLength, kNameLength);
    } else {
        drawFramedText(1, 260, 238, 280, p.editServerName);
    }
    drawCentredText(120, 230, 0, 0, "Server IP or host name");
    if (p.serverStep == 1) {
        drawTextEntry(80, 160, 1, 210, 238, 230, 28, kHostLength);
    } else {
        drawFramedText(1, 210, 238, 230,
                       p.editHostName[0] != 0 ? p.editHostName : p.editAddressText);
    }
}

HandlerResult serverKeys(KeyCode code) {
    // Tested before textEntryAccept, so its cancel result, which the same two keys give, needs no
    // branch below.
    if (code == KeyExit || code == KeyF4) {
        backToConnections();
        return ResultNone;
    }
    if (textEntryAccept(code) == EntryAccept) {
        if (pages().serverStep == 0) {
            acceptName();
        } else {
            acceptAddress();
        }
        return ResultNone;
    }
    textEntryKey(code, pages().serverStep == 1 ? kHostLength : kNameLength);
    drawServerPage();
    return ResultNone;
}
