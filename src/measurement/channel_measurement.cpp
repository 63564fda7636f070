// A PC measures one channel at a time: it puts the instrument into the scanner's start
// state once, then names channels. Every measurement runs a fresh receiver step first, so
// two measurements of the same channel differ by the receiver's noise.
#include "measurement/channel_measurement.h"

#include "measurement/calibration.h"
#include "measurement/channel_level.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "world/simulation.h"

void enterScannerState() {
    device.OperationMode = ModeScanner;
    device.ModeScreen = ScreenStart;
    computeCalibration();
}

float measureChannel(uint8_t channel) {
    device.scanner.scanMarker = channel;
    simulationStep();
    const float level = channelLevel(channel);
    if (channel < kMaxChannels) device.scanner.level[channel] = level;
    return level;
}
