// The scanner's start screen: the antenna hint until the mode's first second has passed.
#include "scanner/scanner_start.h"

#include "display/menu_items.h"
#include "display/notices.h"
#include "display/softkeys.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "scanner/graph_view.h"
#include "scanner/scanner_levels.h"

void drawScannerStart() {
    drawScreenHead(modeTitle());
    drawAntennaHint();
    drawSoftKeys("", "", "", "");
}

HandlerResult scannerStartKeys(KeyCode code) {
    if (code != EventModeSecond) return ResultNone;
    device.menuCursor = 4;
    device.scanner.scanView = ViewGraph;
    device.ModeScreen = ScreenMeasuring;
    measureLevels();
    drawGraphScreen();
    return ResultNone;
}
