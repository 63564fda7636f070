#include "display/present_frame.h"

#include "display/notices.h"
#include "runtime/device_state.h"
#include "runtime/platform.h"

namespace {

uint32_t presents = 0;

}  // namespace

uint32_t presentedFrames() {
    return presents;
}

void presentFrame() {
    ++presents;
    // A switched-off instrument's screen is dark: its gauge warns nobody.
    if (device.deviceOn == 1 && device.batteryLevel < 25) drawLowBatteryNotice();
    platform().present(device.display.framebuffer);
}
