// The mode menu and the way back to it from any mode.
#include "menus/mode_menu.h"

#include "display/menu_items.h"
#include "display/message_box.h"
#include "map/map.h"
#include "menus/mode_resets.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"

void drawModeMenu() {
    drawScreenHead("Operation modes");
    drawModeList();
    const char* const line[] = {device.commModule == 1 ? "WiFi module is activated"
                                                       : "GSM module is activated"};
    drawMessageBox(65, 6, 1, line, "");
    drawTopLevelSoftKeys();
}

HandlerResult leaveMode() {
    // Must be read before OperationMode is overwritten: leaving mode 2 puts the menu cursor on 2.
    device.menuCursor = device.OperationMode;
    device.fkeyMenuEnabled = 1;
    device.OperationMode = ModeMenu;
    resetWorkOrdersForModeExit();
    releaseMapObjects();
    drawModeMenu();
    device.ModeScreen = ScreenStart;
    // The result has to reach applyResult, which stops timer 2; a caller that drops it leaves that
    // timer as it is.
    return ResultStopTick;
}
