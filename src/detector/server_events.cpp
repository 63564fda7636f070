// Server connection events that reach the measurement screens: the state that remembers a
// pending notice changes and the screen is redrawn with it; an error screen stops measuring.
#include "detector/server_events.h"

#include "detector/detector_overlays.h"
#include "detector/detector_screen.h"
#include "runtime/device_state.h"
#include "runtime/overlays.h"
#include "workorders/connection_notices.h"

namespace {

constexpr int8_t kKeep = -1;

// Each step's pending notice, its two flags (kKeep: unchanged) and its notice.
constexpr ConnectionStep kConnectionSteps[] = {
    {EventConnectStep1, 2, 0, kKeep, showConnectServer},
    {EventNoWirelessSignal, 1, 1, kKeep, showLookingForSignal},
    {EventConnectStep2, 0, kKeep, 0, showConnectionOk},
    {EventServerNotAnswering, 3, kKeep, 1, showNoResponse},
    {EventHubNoData, 4, kKeep, kKeep, showNoDataFromServer},
    {EventOutsideHub, 5, kKeep, kKeep, showOutOfHub},
};

// A question over the screen stays in front: the notice waits in its state and comes with
// the redraw that follows the answer, as a tick's readings do. A redraw now would wipe the
// question while it still takes the keys.
bool questionOpen() {
    return overlayDrawnOver(detectorOverlays());
}

}  // namespace

const ConnectionStep* connectionStep(KeyCode code) {
    for (const ConnectionStep& step : kConnectionSteps) {
        if (step.code == code) return &step;
    }
    return nullptr;
}

void applyConnectionStep(const ConnectionStep& step) {
    WorkOrderState& w = device.workOrders;
    w.connectionNotice = step.notice;
    if (step.lookingForSignal != kKeep)
        w.lookingForSignal = static_cast<uint8_t>(step.lookingForSignal);
    if (step.serverNoResponse != kKeep)
        w.serverNoResponse = static_cast<uint8_t>(step.serverNoResponse);
}

int32_t serverEvent(KeyCode code) {
    if (const ConnectionStep* step = connectionStep(code)) {
        // Over a measurement screen the notice stays pending and comes with the redraw; only
        // the connection's success is shown at once.
        applyConnectionStep(*step);
        if (questionOpen()) return 0;
        drawDetectorScreen();
        if (code == EventConnectStep2) showConnectionOk();
        return 0;
    }
    switch (code) {
        case EventNoWifiNetwork:
            device.workOrders.noWifiNotice = 1;
            break;
        case EventWifiNetworkBack:
            device.workOrders.noWifiNotice = 0;
            break;
        case EventChannelNotInPlan:
            showChannelNotAvailable();
            device.workOrders.connectionErrorShown = 1;
            return 0;
        case EventSynthesiserFailure:
            showPllError();
            device.workOrders.connectionErrorShown = 1;
            return 0;
        case EventOtherTvStandard:
            showServerStandard();
            device.workOrders.connectionErrorShown = 1;
            return 0;
        default:
            return 1;
    }
    if (!questionOpen()) drawDetectorScreen();
    return 0;
}
