/*
 * Draws the two screens shown before measuring and answers their keys. F1 on the server question
 * draws the GPS wait, moves ModeScreen to it and returns ResultStartDetector; the wait then hands
 * over to the connecting notice with ResultStartConnect. Both handlers share device.ModeScreen,
 * and F4 leaves through leaveMode().
 */
#include "detector/entry_screens.h"

#include "display/menu_items.h"
#include "display/message_box.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "workorders/connecting_notice.h"

namespace {

constexpr int32_t kQuestionTop = 200;
constexpr uint8_t kYellow = 6;

}  // namespace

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

HandlerResult serverQuestionKeys(KeyCode code) {
    if (code == KeyF1) {
        drawGpsWait();
        device.ModeScreen = ScreenGpsWait;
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
    // Tested before the code itself, so with a fix any key or event moves on, KeyF4 and KeyExit
    // included; without one, EventGpsRefresh only redraws the GPS state.
    if (device.gpsFix != 0) {
        drawConnectingNotice();
        device.ModeScreen = ScreenConnecting;
        return ResultStartConnect;
    }
    if (code == KeyF4 || code == KeyExit) return leaveMode();
    if (code == EventGpsRefresh) drawGpsWait();
    return ResultNone;
}
