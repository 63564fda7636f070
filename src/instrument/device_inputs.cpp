/*
 * Stores the battery reading and passes network events into the instrument's event processing,
 * after checking in the shared device state that it can take them.
 */
#include "instrument/device_inputs.h"

#include "runtime/device_state.h"
#include "instrument/events.h"

void setBatteryLevel(uint8_t percent) {
    device.batteryLevel = percent > kFullBattery ? kFullBattery : percent;
}

uint8_t batteryLevel() {
    return device.batteryLevel;
}

bool deviceOn() {
    return device.deviceOn == 1;
}

bool pcLinkServing() {
    return device.linkState != 0;
}

bool startupScreenShown() {
    return device.startupScreenShown == 1;
}

bool isConnectionEvent(KeyCode code) {
    return code == EventChannelNotInPlan ||
           (code >= EventSynthesiserFailure && code <= EventOutsideHub) ||
           (code >= EventConnectStep1 && code <= EventWifiNetworkBack);
}

bool raiseConnectionEvent(KeyCode code) {
    // A refused event is not kept for later; the caller has to raise it again.
    if (!isConnectionEvent(code) || !deviceOn() || pcLinkServing() || startupScreenShown()) {
        return false;
    }
    applyResult(processEvent(code));
    return true;
}
