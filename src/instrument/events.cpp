// Event processing around the screen handlers: key presses, internal events, results.
#include "instrument/events.h"

#include "detector/detector_screen.h"
#include "detector/entry_screens.h"
#include "detector/gps_reader.h"
#include "display/present_frame.h"
#include "instrument/dispatch.h"
#include "instrument/instrument_overlays.h"
#include "instrument/power.h"
#include "link/link_poll.h"
#include "runtime/device_state.h"
#include "runtime/key_ring.h"
#include "runtime/platform.h"
#include "runtime/screen_states.h"
#include "runtime/timer_numbers.h"
#include "storage/settings_file.h"
#include "workorders/work_order_screen.h"
#include "world/simulation.h"

namespace {

bool isGpsEvent(KeyCode code) {
    return code == EventTick || code == EventGpsRefresh;
}

// A lost fix changes what the map screens show at once.
void redrawAfterLostFix() {
    if (device.ScreenGroup != GroupOperation) return;
    if (device.ModeScreen != ScreenMeasuring) return;
    if (device.OperationMode == ModeDetector && device.displayType == DisplayMap) {
        drawDetectorScreen();
    }
    if (device.OperationMode == ModeWorkOrders) drawWorkOrderScreen();
}

// One pass of the GPS sentence reader and its lock rule: 1 when a position counts as
// delivered. In demonstration a fix once given is never lost before the next mode entry.
int32_t gpsStep() {
    const int32_t g = readGpsSentence();
    if (device.demoMode == 1 && device.gpsFix == 1) return 1;
    if (g != -1) {
        device.gpsFix = 1;
    } else if (device.gpsFix == 1 && device.demoMode == 0) {
        device.gpsFix = 0;
        redrawAfterLostFix();
    }
    return g;
}

HandlerResult routeInternal(KeyCode code) {
    if (instrumentCovered()) return ResultNone;
    int32_t gps = 0;
    if (isGpsEvent(code)) gps = gpsStep();
    if (isGpsEvent(code) && device.ScreenGroup == GroupOperation &&
        device.OperationMode == ModeDetector && device.ModeScreen == ScreenGpsWait) {
        return gpsWaitKeys(code);
    }
    if (code == EventGpsRefresh && gps != 1) return ResultNone;
    return dispatchInternal(code);
}

// Keeps expiry n for the end of the serving. The timer itself runs on: a one-shot stops
// itself when its expiry is delivered, and a periodic one keeps its rhythm.
void holdTimer(int32_t n) {
    for (uint8_t i = 0; i < device.heldTimerCount; ++i) {
        if (device.heldTimers[i] == n) return;
    }
    if (device.heldTimerCount < sizeof device.heldTimers) {
        device.heldTimers[device.heldTimerCount++] = static_cast<uint8_t>(n);
    }
}

}  // namespace

HandlerResult drainKeys() {
    HandlerResult result = ResultNone;
    KeyCode code;
    while (nextKey(code)) {
        const HandlerResult r = dispatchKey(code);
        // A non-zero result ends the drain; the keys behind it wait for the next one.
        if (r != ResultNone) return r;
        result = ResultKeysProcessed;
    }
    return result;
}

void applyResult(HandlerResult result) {
    switch (result) {
        case ResultStartDetector:
        case ResultStartScanner:
            platform().startTimer(TimerTick, kSecondMs);
            platform().startTimer(TimerModeSecond, kSecondMs);
            break;
        case ResultStopTick:
            // Back to the mode menu: the tick stops, and so do the mode's one-shot steps (its
            // first second and its connection chain), which would otherwise reach the next
            // mode entered as steps of its own.
            platform().stopTimer(TimerTick);
            platform().stopTimer(TimerModeSecond);
            platform().stopTimer(TimerConnectStep1);
            platform().stopTimer(TimerConnectStep2);
            break;
        case ResultStartConnect:
        case ResultStartConnect2:
            platform().startTimer(TimerConnectStep1, kSecondMs);
            break;
        case ResultStartModeTimer:
            platform().startTimer(TimerModeSecond, kSecondMs);
            break;
        case ResultPowerOff:
            powerOff();
            break;
        default:
            break;
    }
}

HandlerResult processEvent(KeyCode code) {
    if (device.linkState != 0) {
        // A served PC connection takes the event as its new state. The timers' events do
        // not come here meanwhile: onTimer holds them until the serving ends.
        device.linkState = code;
        presentFrame();
        return ResultNone;
    }
    const HandlerResult routed = routeInternal(code);
    presentFrame();
    const HandlerResult keys = drainKeys();
    if (keys != ResultNone) presentFrame();
    return (keys == ResultNone || keys == ResultKeysProcessed) ? routed : keys;
}

void hostKey(KeyCode code) {
    if (device.deviceOn == 0) {
        if (code == KeyPower) powerOn();
        return;
    }
    // The settings are saved before the shut-down question is even asked.
    if (code == KeyPower) writeSettings();
    pushKey(code);
    if (device.linkState != 0) {
        // While a PC is served the key waits in the ring.
        device.linkState = 23;
        presentFrame();
        applyResult(ResultNone);
        return;
    }
    HandlerResult r = drainKeys();
    if (r != ResultNone) presentFrame();
    if (r == ResultKeysProcessed) r = ResultNone;
    applyResult(r);
}

void onTimer(int32_t n) {
    Platform& host = platform();
    if (device.deviceOn == 0 && n != TimerLinkPoll) {
        // An instrument that is off shows nothing: a timer still due ends itself and raises
        // no event, so the screen stays black and the state as the power-off left it.
        host.stopTimer(n);
        return;
    }
    if (device.linkState != 0 && n >= TimerTick && n <= TimerConnectStep2) {
        // The instrument does nothing else while a PC is served; its steps wait for the end.
        holdTimer(n);
        return;
    }
    if (instrumentCovered() &&
        (n == TimerModeSecond || n == TimerConnectStep1 || n == TimerConnectStep2)) {
        // The question takes no internal event, and a lost step would leave the screen that
        // waits for it (the scanner's start screen, a connection) waiting for good: the
        // one-shot stays due and comes again a period later, until the question is closed.
        return;
    }
    switch (n) {
        case TimerLinkPoll:
            // Polls the PC link; a served connection stops the poll until serving ends.
            if (device.linkState != 0) {
                host.stopTimer(TimerLinkPoll);
            } else {
                pollLink();
            }
            break;
        case TimerTick:
            if (device.ScreenGroup == GroupSettings && device.settingsPage == PageCalibration) {
                // The calibration page's test signal on the span's first channel.
                if (device.files.channelCount > 0) {
                    device.detector.trace1[device.settings.scanMinChannel] = 200000;
                }
                applyResult(processEvent(EventTick));
            }
            if (device.ModeScreen == ScreenMeasuring && device.demoMode == 1) {
                simulationStep();
                applyResult(processEvent(EventTick));
                applyResult(processEvent(EventTickSecond));
            }
            if (device.deviceOn == 0) host.stopTimer(TimerTick);
            break;
        case TimerStartup:
            host.stopTimer(TimerStartup);
            device.startupScreenShown = 0;
            device.map.trackPos = 0;  // the drive's route position
            applyResult(processEvent(EventRedraw));
            break;
        case TimerModeSecond:
            host.stopTimer(TimerModeSecond);
            device.gpsFix = 1;
            if (device.ModeScreen == ScreenMeasuring) break;
            applyResult(processEvent(EventModeSecond));
            applyResult(processEvent(EventGpsRefresh));
            break;
        case TimerConnectStep1:
            host.stopTimer(TimerConnectStep1);
            host.startTimer(TimerConnectStep2, kSecondMs);
            applyResult(processEvent(EventConnectStep1));
            break;
        case TimerConnectStep2:
            host.stopTimer(TimerConnectStep2);
            host.startTimer(TimerModeSecond, kSecondMs);
            applyResult(processEvent(EventConnectStep2));
            break;
        default:
            break;
    }
}

void releaseHeldTimers() {
    while (device.linkState == 0 && device.heldTimerCount > 0) {
        const int32_t n = device.heldTimers[0];
        --device.heldTimerCount;
        for (uint8_t i = 0; i < device.heldTimerCount; ++i) {
            device.heldTimers[i] = device.heldTimers[i + 1];
        }
        onTimer(n);
    }
}
