// Keys and events of the scanner's views. What is open over them is in the scanner's table
// of overlays: while the save question is open (the index plane is frozen) only its two
// answers count; the tick is ignored too, so the levels stand still and the frozen picture
// is what gets saved.
#include "scanner/scanner_keys.h"

#include "display/cursor.h"
#include "display/present_frame.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"
#include "runtime/overlays.h"
#include "runtime/screen_states.h"
#include "scanner/graph_view.h"
#include "scanner/list_view.h"
#include "scanner/marker.h"
#include "scanner/scanner_levels.h"
#include "scanner/scanner_menu.h"
#include "scanner/scanner_overlays.h"
#include "trace/trace_save.h"

namespace {

constexpr int kListPage = 17;

// Not part of the record: whether the tick's second step would repeat the frame shown. The
// tick redraws the view with its new levels; the second step, which measures nothing, would
// draw the same again while that frame is the one presented last (no key was taken and
// nothing else presented meanwhile) and nothing lies over the view, which the step reaches.
bool tickFrameMarked = false;
uint32_t tickFramePresents = 0;

bool repeatsTickFrame(KeyCode code) {
    if (code != EventTickSecond) return false;
    const bool repeats = tickFrameMarked && presentedFrames() == tickFramePresents + 1 &&
                         topOverlay(scannerOverlays()) == nullptr;
    tickFrameMarked = false;
    return repeats;
}

// An overlay that takes every code (the save question) and the level updates come first in
// either view; true when one of them took the event.
bool takenByBothViews(KeyCode code) {
    const Overlay* top = topOverlay(scannerOverlays());
    if (top != nullptr && top->takesEveryKey) {
        top->keys(code);
        return true;
    }
    if (code == EventTick || code == EventLevelRefresh) {
        scannerUpdate(code);
        tickFrameMarked = code == EventTick;
        tickFramePresents = presentedFrames();
        return true;
    }
    return false;
}

void moveMarker(int step) {
    const SettingsBlock& s = device.settings;
    uint8_t& m = device.scanner.scanMarker;
    if (step > 0 && m != s.scanMaxChannel) ++m;
    if (step < 0 && m != s.scanMinChannel) --m;
}

void toggleMaxHold() {
    ScannerState& s = device.scanner;
    if (s.scanMaxHold == 1) {
        s.scanMaxHold = 0;
        return;
    }
    // Max hold starts from what is measured now, never from maxima of an earlier run.
    resetMaxHold();
    mergeMaxHold();
    s.scanMaxHold = 1;
}

}  // namespace

void scannerUpdate(KeyCode code) {
    ScannerState& s = device.scanner;
    measureLevels();
    if (s.scanMaxHold == 1) mergeMaxHold();
    if (code == EventTick) s.scanThreshold = spanMinimum(shownLevels()) + 10.0;
    if (s.scanView == ViewList) formatLevelTexts();
    drawScannerView();
}

HandlerResult graphViewKeys(KeyCode code) {
    if (takenByBothViews(code) || repeatsTickFrame(code)) return ResultNone;
    if (device.menuCursor == 4 && (code == KeyRight || code == KeyLeft)) {
        moveMarker(code == KeyRight ? 1 : -1);
        drawMarker(true);
        return ResultNone;
    }
    HandlerResult answer;
    if (overlayKeys(scannerOverlays(), code, answer)) return answer;
    if (code == KeyOk) {
        device.dropDownOpen = 1;
    } else if (code == KeyExit) {
        return leaveMode();
    } else if (code == KeyF1) {
        device.scanner.scanView = ViewList;
        formatLevelTexts();
        drawListScreen();
        return ResultNone;
    } else if (code == KeyF3) {
        toggleMaxHold();
    } else if (code == KeyF4) {
        askSaveTrace();
        return ResultNone;
    } else {
        moveCursor(code, device.menuCursor, 4);
    }
    drawGraphScreen();
    return ResultNone;
}

HandlerResult graphDropDownKeys(KeyCode code) {
    if (code == KeyOk) {
        device.dropDownOpen = 0;
    } else {
        editMenuValue(code);
    }
    drawGraphScreen();
    return ResultNone;
}

HandlerResult listViewKeys(KeyCode code) {
    if (takenByBothViews(code) || repeatsTickFrame(code)) return ResultNone;
    const SettingsBlock& s = device.settings;
    uint8_t& m = device.scanner.scanMarker;
    switch (code) {
        case KeyDown:
            moveMarker(1);
            break;
        case KeyUp:
            moveMarker(-1);
            break;
        case KeyF2:
            m = m - kListPage > s.scanMinChannel ? static_cast<uint8_t>(m - kListPage)
                                                 : s.scanMinChannel;
            break;
        case KeyF3:
            m = m + kListPage < s.scanMaxChannel ? static_cast<uint8_t>(m + kListPage)
                                                 : s.scanMaxChannel;
            break;
        case KeyF1:
            device.scanner.scanView = ViewGraph;
            drawGraphScreen();
            return ResultNone;
        case KeyF4:
            askSaveTrace();
            return ResultNone;
        case KeyExit:
            return leaveMode();
        default:
            break;
    }
    drawListScreen();
    return ResultNone;
}

HandlerResult scannerViewKeys(KeyCode code) {
    return device.scanner.scanView == ViewGraph ? graphViewKeys(code) : listViewKeys(code);
}
