// Switching the instrument on and off.
#include "instrument/power.h"

#include "detector/detector_overlays.h"
#include "display/framebuffer.h"
#include "display/lines.h"
#include "display/present_frame.h"
#include "display/text.h"
#include "instrument/dispatch.h"
#include "instrument/events.h"
#include "instrument/startup_load.h"
#include "link/link_device_commands.h"
#include "link/link_poll.h"
#include "link/link_serve.h"
#include "link/link_socket.h"
#include "runtime/device_state.h"
#include "runtime/key_ring.h"
#include "runtime/platform.h"
#include "runtime/timer_numbers.h"
#include "world/simulation.h"

namespace {

// The PC link's reload command: the device files again, and the screen redrawn from them.
void reloadForLink() {
    reloadDeviceFiles();
    // A switched-off instrument re-reads its files but keeps its screen dark.
    if (device.deviceOn == 1) dispatchKey(EventRedraw);
}

}  // namespace

void attachLinkToInstrument() {
    setLinkReload(reloadForLink);
    setServingEndAction(releaseHeldTimers);
    // A reset of the record closes the link's sockets and transfer file first.
    setDeviceRelease(stopLink);
}

void powerOn() {
    device.commModule = 0;
    attachLinkToInstrument();
    // The drive starting over closes the map display's boxes through the detector's table.
    setRouteOverAction(closeDetectorBoxes);
    // One listener serves every power cycle: a later power-on finds it listening.
    startListener();
    // A PC served while the instrument was off: the start-up gives the link state its idle
    // value, and with it the serving ends; the connection is closed rather than left unread.
    if (device.link.connected) endServing(LinkEnd::PowerOn);
    // Steps held for a PC belong to the power cycle they fell due in.
    device.heldTimerCount = 0;
    // The link's reply starts afresh with every power-on: a reload before any reply since
    // then repeats nothing.
    device.link.replyLength = 0;
    device.link.replyCommand = 0;
    platform().startTimer(TimerLinkPoll, kLinkPollPeriodMs);
    startupLoad();
    if (device.settings.autostart == 1) {
        // KeyOk on the mode menu enters the detector's GPS wait; the second KeyOk reaches it.
        applyResult(dispatchKey(KeyOk));
        applyResult(dispatchKey(KeyOk));
    } else {
        drawStartupScreen();
        device.startupScreenShown = 1;
        platform().startTimer(TimerStartup, kSecondMs);
    }
    // The first frame is one of an instrument that is on, low-battery notice and all.
    device.deviceOn = 1;
    presentFrame();
    clearKeyRing();
}

void powerOff() {
    device.deviceOn = 0;
    device.startupScreenShown = 0;
    const Rect& s = device.display.screenRect;
    fillRect(s.x0, s.y0, s.x1, s.y1, 0);
    presentFrame();
}

void drawStartupScreen() {
    putScreenRgb(device.files.startupImage);
    drawText(110, 199, 8, kVersionText);
}
