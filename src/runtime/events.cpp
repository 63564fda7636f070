// Event processing around the screen handlers: key presses, internal events, results.
#include "runtime/events.h"

#include "detector/detector_screens.h"
#include "detector/gps_reader.h"
#include "display/widgets.h"
#include "host/platform.h"
#include "link/link_poll.h"
#include "menus/entry_screens.h"
#include "runtime/device_state.h"
#include "runtime/dispatch.h"
#include "runtime/power.h"
#include "storage/settings_file.h"
#include "workorders/simulation.h"
#include "workorders/work_order_screen.h"

namespace {

constexpr int32_t kSecondMs = 1000;

bool isGpsEvent(KeyCode code) {
    return code == EventTick || code == EventGpsRefresh;
}

// A lost fix changes what the map screens show at once.
void redrawAfterLostFix() {
    if (device.ScreenGroup != 0) return;
    if (device.ModeScreen != 3) return;
    if (device.OperationMode == 1 && device.displayType == 3) drawDetectorScreen();
    if (device.OperationMode == 3) drawWorkOrderScreen();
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
    if (device.shutdownPromptActive == 1) return ResultNone;
    int32_t gps = 0;
    if (isGpsEvent(code)) gps = gpsStep();
    if (isGpsEvent(code) && device.ScreenGroup == 0 && device.OperationMode == 1 &&
        device.ModeScreen == 1) {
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

void presentFrame() {
    if (device.batteryLevel < 25) drawLowBatteryNotice();
    platform().present(device.display.framebuffer);
}

void applyResult(HandlerResult result) {
    switch (result) {
        case ResultStartDetector:
        case ResultStartScanner:
            platform().startTimer(2, kSecondMs);
            platform().startTimer(5, kSecondMs);
            break;
        case ResultStopTick:
            platform().stopTimer(2);
            break;
        case ResultStartConnect:
        case ResultStartConnect2:
            platform().startTimer(6, kSecondMs);
            break;
        case ResultStartModeTimer:
            platform().startTimer(5, kSecondMs);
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
    if (device.deviceOn == 0 && n != 1) {
        // An instrument that is off shows nothing: a timer still due ends itself and raises
        // no event, so the screen stays black and the state as the power-off left it.
        host.stopTimer(n);
        return;
    }
    if (device.linkState != 0 && n >= 2 && n <= 7) {
        // The instrument does nothing else while a PC is served; its steps wait for the end.
        holdTimer(n);
        return;
    }
    if (device.shutdownPromptActive == 1 && (n == 5 || n == 6 || n == 7)) {
        // The question takes no internal event, and a lost step would leave the screen that
        // waits for it (the scanner's start screen, a connection) waiting for good: the
        // one-shot stays due and comes again a period later, until the question is closed.
        return;
    }
    switch (n) {
        case 1:
            // Polls the PC link; a served connection stops the poll until serving ends.
            if (device.linkState != 0) {
                host.stopTimer(1);
            } else {
                pollLink();
            }
            break;
        case 2:
            if (device.ScreenGroup == 2 && device.settingsPage == 5) {
                // The calibration page's test signal on the span's first channel.
                if (device.files.channelCount > 0) {
                    device.detector.trace1[device.settings.scanMinChannel] = 200000;
                }
                applyResult(processEvent(EventTick));
            }
            if (device.ModeScreen == 3 && device.demoMode == 1) {
                simulationStep();
                applyResult(processEvent(EventTick));
                applyResult(processEvent(EventTickSecond));
            }
            if (device.deviceOn == 0) host.stopTimer(2);
            break;
        case 4:
            host.stopTimer(4);
            device.map.trackPos = 0;  // the drive's route position
            applyResult(processEvent(EventRedraw));
            break;
        case 5:
            host.stopTimer(5);
            device.gpsFix = 1;
            if (device.ModeScreen == 3) break;
            applyResult(processEvent(EventModeSecond));
            applyResult(processEvent(EventGpsRefresh));
            break;
        case 6:
            host.stopTimer(6);
            host.startTimer(7, kSecondMs);
            applyResult(processEvent(EventConnectStep1));
            break;
        case 7:
            host.stopTimer(7);
            host.startTimer(5, kSecondMs);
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
