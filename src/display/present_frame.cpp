#include "display/present_frame.h"

#include "display/notices.h"
#include "runtime/device_state.h"
#include "runtime/platform.h"

void presentFrame() {
    // A switched-off instrument's screen is dark: its gauge warns nobody.
    if (device.deviceOn == 1 && device.batteryLevel < 25) drawLowBatteryNotice();
    platform().present(device.display.framebuffer);
}
