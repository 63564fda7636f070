// The notice shown while the instrument connects to the wireless network and the server.
#include "workorders/connecting_notice.h"

#include "display/menu_items.h"
#include "display/message_box.h"
#include "display/notices.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"

namespace {

constexpr int32_t kQuestionTop = 200;
constexpr uint8_t kYellow = 6;

}  // namespace

const char* selectedServerName() {
    const FileState& files = device.files;
    const int32_t i = device.settings.serverIndex;
    // With no servers loaded, index 0 already fails the test and the name is empty. Otherwise the
    // result points into the device state and is not a copy.
    return i < files.serverCount ? files.serverName[i] : "";
}

void drawConnectingNotice() {
    drawScreenHead(modeTitle());
    // The antenna hint is left out for work orders; the box comes last so that it lies over the
    // head.
    if (device.OperationMode != ModeWorkOrders) drawAntennaHint();
    static const char* const kLines[] = {"Connect to", "wireless network...", "Please wait"};
    drawMessageBox(kQuestionTop, kYellow, 3, kLines, "");
}
