/*
 * Below battery level 25 the notice is drawn last, over the finished picture, before presenting.
 */
#include "display/present_frame.h"

#include "display/notices.h"
#include "runtime/device_state.h"
#include "runtime/platform.h"

void presentFrame() {
    if (device.batteryLevel < 25) drawLowBatteryNotice();
    platform().present(device.display.framebuffer);
}
