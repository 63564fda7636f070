/*
 * Draws the screens shown while a mode starts and handles the keys of two of them. On the
 * detector's path a yes leads from the server question to the GPS wait, and a fix leads on to the
 * connecting notice. Each of these steps draws the next screen, stores its number in ModeScreen
 * and returns a result that makes the event code start the timers.
 */
#include "menus/entry_screens.h"

#include "display/text.h"
#include "display/widgets.h"
#include "menus/menu_items.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"

namespace {

constexpr int32_t kQuestionTop = 200;
constexpr uint8_t kYellow = 6;

}  // namespace

const char* selectedServerName() {
    const FileState& files = device.files;
    const int32_t i = device.settings.serverIndex;
    return i < files.serverCount ? files.serverName[i] : "";
}

void drawServerQuestion() {
    drawScreenHead(modeTitle());
    static const char* const kLines[] = {"Connect to server:"};
    drawMessageBox(kQuestionTop, kYellow, 1, kLines, selectedServerName());
    drawSoftKeys("Yes", "", "", "No");
}

void drawGpsWait() {
    drawScreenHead(modeTitle());
    if (device.gpsFix == 1) {
        drawText(190, 288, 5, "GPS-OK");
    } else {
        drawText(190, 288, 2, "GPS-NO");
    }
    static const char* const kLines[] = {"Waiting", "GPS lock"};
    drawMessageBox(kQuestionTop, kYellow, 2, kLines, "");
    drawSoftKeys("", "", "", "Back");
}

void drawConnectingNotice() {
    drawScreenHead(modeTitle());
    // Mode 3, the work orders, gets the notice without the antenna hint.
    if (device.OperationMode != 3) drawAntennaHint();
    static const char* const kLines[] = {"Connect to", "wireless network...", "Please wait"};
    drawMessageBox(kQuestionTop, kYellow, 3, kLines, "");
}

void drawScannerStart() {
    drawScreenHead(modeTitle());
    drawAntennaHint();
    drawSoftKeys("", "", "", "");
}

void drawWorkOrderQuestion() {
    drawScreenHead(modeTitle());
    static const char* const kLines[] = {"Download", "work order list?"};
    drawMessageBox(kQuestionTop, kYellow, 2, kLines, "");
    drawSoftKeys("Yes", "", "", "No");
}

HandlerResult serverQuestionKeys(KeyCode code) {
    if (code == KeyF1) {
        drawGpsWait();
        // Screen 1 is what makes the event routing hand GPS events to gpsWaitKeys.
        device.ModeScreen = 1;
        return ResultStartDetector;
    }
    if (code == KeyF4) {
        // Back to the menu, but the tick never started, so there is nothing to stop.
        leaveMode();
        return ResultNone;
    }
    return ResultNone;
}

HandlerResult gpsWaitKeys(KeyCode code) {
    // The fix is tested before the key, so with a fix even F4 or Exit goes on to connecting
    // instead of leaving.
    if (device.gpsFix != 0) {
        drawConnectingNotice();
        device.ModeScreen = 2;
        return ResultStartConnect;
    }
    if (code == KeyF4 || code == KeyExit) return leaveMode();
    if (code == EventGpsRefresh) drawGpsWait();
    return ResultNone;
}
