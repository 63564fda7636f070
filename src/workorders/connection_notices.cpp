// Connection notices: message boxes over the current screen. On the connection screen
// (ModeScreen 2) most of them first draw the screen's head afresh; over a measurement screen
// they are laid on what is there, which is how a pending notice survives a redraw.
#include "workorders/connection_notices.h"

#include <cstdio>
#include <cstring>

#include "display/menu_items.h"
#include "display/message_box.h"
#include "display/notices.h"
#include "display/softkeys.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "workorders/channel_match.h"
#include "workorders/connecting_notice.h"

namespace {

constexpr uint8_t kRed = 2;
constexpr uint8_t kGreen = 3;
constexpr uint8_t kYellow = 6;

bool onConnectionScreen() {
    return device.ModeScreen == ScreenConnecting;
}

// The head of the connection screen: the antenna hint belongs to the detector only.
void drawConnectionHead() {
    drawScreenHead(modeTitle());
    if (device.OperationMode != ModeWorkOrders) drawAntennaHint();
}

// Elsewhere nothing is drawn, so the box that follows is laid over the measurement screen as it
// stands.
void headOnConnectionScreen() {
    if (onConnectionScreen()) drawConnectionHead();
}

void box(int32_t top, uint8_t fill, int32_t count, const char* const* lines) {
    drawMessageBox(top, fill, count, lines, "");
}

// The selected server's name, at most its 16 bytes, always terminated.
struct ServerName {
    char text[17];
};
// strncpy adds no terminator when the name fills all 16 bytes; the zeroed 17th byte provides it.
ServerName serverName() {
    ServerName name{};
    std::strncpy(name.text, selectedServerName(), 16);
    return name;
}

// Name of channel `index` of the plan, "" where the plan has no such channel.
const char* channelNameAt(int32_t index) {
    const FileState& f = device.files;
    // The count is checked against the table size as well, so a count larger than the table cannot
    // lead to a read past its end.
    if (index < 0 || index >= f.channelCount || index >= kMaxChannels) return "";
    return f.channelName[index];
}

}  // namespace

void showLookingForSignal() {
    headOnConnectionScreen();
    static const char* const kLines[] = {"Looking for", "wireless signal"};
    box(200, kYellow, 2, kLines);
}

void showNoResponse() {
    headOnConnectionScreen();
    static const char* const kLines[] = {"No response", " from server! "};
    box(200, kRed, 2, kLines);
}

void showConnectServer() {
    // Over a measurement screen the box stands at the top, clear of the readings.
    const int32_t top = onConnectionScreen() ? 200 : 288;
    headOnConnectionScreen();
    // The copy has to live in a named local, because the lines array below only points into its
    // text until the box is drawn.
    const ServerName name = serverName();
    const char* const lines[] = {"Connect to server:", name.text, "", "Please wait"};
    box(top, kYellow, 4, lines);
}

// Draws the head on whatever screen is current, unlike the notices that go through
// headOnConnectionScreen.
void showDownloading() {
    drawScreenHead(modeTitle());
    static const char* const kLines[] = {"Downloading", "work order list", "Please wait"};
    box(210, kYellow, 3, kLines);
}

// No head is drawn even on the connection screen; the box simply covers what is there.
void showCloseConnection() {
    static const char* const kLines[] = {"Close connection", "with server", "Please wait"};
    box(200, kYellow, 3, kLines);
}

void showUploading() {
    drawScreenHead(modeTitle());
    static const char* const kLines[] = {"Uploading report", "Please wait"};
    box(200, kYellow, 2, kLines);
}

void showConnectionOk() {
    headOnConnectionScreen();
    // "HUB ID - " and at most 16 characters of the name.
    char hub[9 + 16 + 1];
    // The temporary name lasts until the end of this statement, long enough for snprintf to copy
    // it. The prefix is 9 characters and the name at most 16, so with the terminator the text fits
    // the 26 bytes.
    std::snprintf(hub, sizeof hub, "HUB ID - %s", serverName().text);
    const char* const ok[] = {"Connection - OK", hub};
    box(210, kGreen, 2, ok);
    // Heights count upwards from the bottom of the screen, so this second box, at 160, stands
    // below the green one at 210.
    static const char* const kSetup[] = {" Setup frequency ", "at server", "Please wait"};
    box(160, kYellow, 3, kSetup);
}

void showNoWifi() {
    headOnConnectionScreen();
    static const char* const kLines[] = {"No WiFi network"};
    box(180, kRed, 1, kLines);
}

void showNoDataFromServer() {
    headOnConnectionScreen();
    static const char* const kData[] = {"No data from server", "You are in area of HUB",
                                        "where HSP is offline"};
    box(220, kRed, 3, kData);
    static const char* const kRetry[] = {" Connect to server... "};
    box(140, kYellow, 1, kRetry);
    // Empty labels clear the soft keys of the screen underneath, which do not apply while this
    // notice is up.
    drawSoftKeys("", "", "", "");
}

void showOutOfHub() {
    headOnConnectionScreen();
    static const char* const kLines[] = {"You are out", "of hub boundary"};
    box(200, kYellow, 2, kLines);
    drawSoftKeys("", "", "", "");
}

// Lists four channels to choose from, each looked up by the frequency the server offered. An offer
// of 0 or one that matches no channel falls back to a fixed plan index, so offers matching only
// channel 7 in the second place give 10, 7, 20 and 25.
void showChannelNotAvailable() {
    static constexpr int32_t kDefaults[4] = {10, 15, 20, 25};
    int32_t channel[4];
    for (int i = 0; i < 4; ++i) {
        const int32_t offered = device.workOrders.serverChannelFreq[i];
        const int32_t match = lastChannelAtKhz(offered);
        channel[i] = match >= 0 ? match : kDefaults[i];
    }
    drawScreenHead(modeTitle());
    static const char* const kNotAvailable[] = {"Channel is", "   not available  "};
    box(240, kRed, 2, kNotAvailable);
    // A fallback index may lie beyond a short plan: with 18 channels, 20 and 25 have no name and
    // their lines stay blank.
    const char* const available[] = {"Available channels", channelNameAt(channel[0]),
                                     channelNameAt(channel[1]), channelNameAt(channel[2]),
                                     channelNameAt(channel[3])};
    box(192, kYellow, 5, available);
    drawSoftKeys("", "", "", "Exit");
}

void showPllError() {
    drawScreenHead("");
    static const char* const kLines[] = {"PLL error!"};
    box(190, kRed, 1, kLines);
    drawSoftKeys("", "", "", "Exit");
}

void showServerStandard() {
    static const char* const kStandards[3] = {"NTSC", "PAL B/G", "PAL D/K"};
    const uint8_t s = device.workOrders.serverTvStandard;
    drawScreenHead("");
    // A standard outside 0 to 2 leaves this line blank, where indexing the table directly would
    // read past its end.
    const char* const lines[] = {"Server TV standard", s < 3 ? kStandards[s] : "",
                                 "Setup the same standard", "at your device"};
    box(220, kYellow, 4, lines);
    drawSoftKeys("", "", "", "Exit");
}

// Puts the pending notice back after the screen beneath it was redrawn, so it has to be called
// last. The missing network comes first and hides any connection notice; values other than 1 to 5
// draw nothing.
void redrawPendingNotice() {
    if (device.workOrders.noWifiNotice == 1) {
        showNoWifi();
        return;
    }
    switch (device.workOrders.connectionNotice) {
        case 1:
            showLookingForSignal();
            break;
        case 2:
            showConnectServer();
            break;
        case 3:
            showNoResponse();
            break;
        case 4:
            showNoDataFromServer();
            break;
        case 5:
            showOutOfHub();
            break;
        default:
            break;
    }
}
