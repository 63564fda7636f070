// The measurement screens' keys: the common steps every code passes, the exit question and
// the Level, Signal and Graph screens' key maps, each after what lies over its screen.
#include "detector/detector_keys.h"

#include "detector/detection.h"
#include "detector/detector_overlays.h"
#include "detector/detector_screen.h"
#include "detector/leak_map_display.h"
#include "detector/level_history.h"
#include "detector/level_screen.h"
#include "detector/map_display_keys.h"
#include "detector/server_events.h"
#include "detector/signal_screen.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"
#include "runtime/overlays.h"
#include "runtime/screen_states.h"
#include "trace/trace_save.h"
#include "workorders/work_order_list.h"

namespace {

DetectorState& det() {
    return device.detector;
}

HandlerResult showScreen(int32_t displayType, void (*draw)()) {
    device.displayType = displayType;
    draw();
    return ResultNone;
}

void toggleIsm() {
    det().ismOn = static_cast<uint8_t>(1 - det().ismOn);
}

// The next QAM band from `from` in the given order of two tries; `from` when there is none.
uint8_t nextQamBand(uint8_t from, const uint8_t (&tries)[3][2]) {
    if (from > 2) return from;
    for (uint8_t b : tries[from]) {
        if (det().activeBandMode[b] == 1) return b;
    }
    return from;
}

// Leaving the mode closes everything over its screens, a question still pending under the
// exit question or an error screen among them: a plane left frozen would make every later
// trace a picture of this screen, and an exit question left open under an error screen
// would take every key of the next entry.
HandlerResult leaveDetector() {
    closeOverlays(detectorOverlays());
    endClosingWorkOrder();
    return leaveMode();
}

constexpr uint8_t kLeftTries[3][2] = {{2, 1}, {0, 2}, {1, 0}};
constexpr uint8_t kRightTries[3][2] = {{1, 2}, {2, 0}, {0, 1}};

}  // namespace

HandlerResult exitQuestionKeys(KeyCode code) {
    if (code == KeyF1) {
        det().exitQuestionOpen = 0;
        return leaveDetector();
    }
    if (code == KeyF4) {
        // "No" draws the screen afresh; a question still pending under it is shown again
        // over it, so the keys that it takes are the ones on the screen.
        det().exitQuestionOpen = 0;
        drawDetectorScreen();
        if (const Overlay* pending = topDrawnOverlay(detectorOverlays())) pending->draw();
    }
    return ResultNone;
}

HandlerResult measurementKeys(KeyCode code) {
    if (device.workOrders.connectionErrorShown == 1) {
        return code == KeyExit || code == KeyF4 ? leaveDetector() : ResultNone;
    }
    if (code == KeyExit) {
        drawExitQuestion();
        return ResultNone;
    }
    if (serverEvent(code) == 0) return ResultNone;
    if (code == EventGpsRefresh) return detectorPositionTick();
    HandlerResult alarm = ResultNone;
    if (code == EventTick) alarm = detectorTick();
    // The Graph screen and the map display follow the fix of event 150 instead of the tick
    // unless the drive is simulated.
    const bool tickPassed = code != EventTick || device.demoMode == 1;
    HandlerResult r = ResultNone;
    switch (device.displayType) {
        case DisplayLevel:
            r = levelScreenKeys(code);
            break;
        case DisplaySignal:
            r = signalScreenKeys(code);
            break;
        case DisplayGraph:
            if (tickPassed) r = graphScreenKeys(code);
            break;
        case DisplayMap:
            if (tickPassed) r = mapDisplayKeys(code);
            break;
        default:
            break;
    }
    if (r != ResultNone) return r;
    return code == EventTick ? alarm : ResultNone;
}

HandlerResult levelScreenKeys(KeyCode code) {
    HandlerResult answer;
    if (detectorOverlayKeys(code, answer)) return answer;
    const bool anyQam = det().qamBandCount > 0;
    switch (code) {
        case KeyF1:
            return anyQam ? showScreen(DisplaySignal, drawSignalScreen)
                          : showScreen(DisplayLevel, drawLevelScreen);
        case KeyF2:
            toggleIsm();
            break;
        case KeyF3:
            return showScreen(DisplayMap, drawLeakMapDisplay);
        case KeyF4:
            return anyQam ? showScreen(DisplayGraph, drawLevelHistory)
                          : showScreen(DisplayLevel, drawLevelScreen);
        default:
            break;
    }
    drawLevelScreen();
    if (code == EventTick) markLevelTickFrame();
    return ResultNone;
}

HandlerResult signalScreenKeys(KeyCode code) {
    HandlerResult answer;
    if (detectorOverlayKeys(code, answer)) return answer;
    switch (code) {
        case KeyLeft:
            det().selectedBand = nextQamBand(det().selectedBand, kLeftTries);
            break;
        case KeyRight:
            det().selectedBand = nextQamBand(det().selectedBand, kRightTries);
            break;
        case KeyF1:
            return showScreen(DisplayLevel, drawLevelScreen);
        case KeyF2:
            toggleIsm();
            break;
        case KeyF3:
            return showScreen(DisplayGraph, drawLevelHistory);
        case KeyF4:
            askSaveTrace();
            return ResultNone;
        default:
            break;
    }
    drawSignalScreen();
    return ResultNone;
}

HandlerResult graphScreenKeys(KeyCode code) {
    HandlerResult answer;
    if (detectorOverlayKeys(code, answer)) return answer;
    switch (code) {
        case KeyF1:
            return showScreen(DisplayLevel, drawLevelScreen);
        case KeyF2:
            return showScreen(DisplaySignal, drawSignalScreen);
        case KeyF3:
            return showScreen(DisplayMap, drawLeakMapDisplay);
        case KeyF4:
            askSaveTrace();
            return ResultNone;
        default:
            break;
    }
    drawLevelHistory();
    return ResultNone;
}
