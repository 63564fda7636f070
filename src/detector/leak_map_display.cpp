// The detector's map display: the map with hub name, GPS state and the status strip, and
// either the drop-down of the work order being closed or the leak box of the leak in hand.
#include "detector/leak_map_display.h"

#include "detector/leak_box.h"
#include "display/list.h"
#include "display/message_box.h"
#include "display/softkeys.h"
#include "display/text.h"

#include <algorithm>

#include "detector/entry_screens.h"
#include "detector/status_strip.h"
#include "display/menu_items.h"
#include "map/map.h"
#include "runtime/device_state.h"
#include "workorders/connecting_notice.h"
#include "workorders/connection_notices.h"
#include "workorders/leak_texts.h"
#include "workorders/work_order_list.h"

namespace {

// The drive's current work order, when currentWorkOrder points into the list.
const LeakRecord* currentOrder() {
    const int32_t w = device.world.currentWorkOrder;
    return w >= 0 && w < workOrdersHeld() ? &device.files.workOrderList[w] : nullptr;
}

void drawClosingDropDown(const LeakRecord& order) {
    ListStyle list = device.display.listStyle;
    list.rowHeight = 16;
    if (device.workOrders.commentMode == 1) {
        const FileState& f = device.files;
        const int32_t count = std::clamp(f.commentCount, int32_t{0}, int32_t{kMaxComments});
        const char* texts[kMaxComments];
        for (int32_t i = 0; i < count; ++i) texts[i] = f.commentList[i];
        list.x1 = 239;
        list.top = 250;
        drawList(list, count, order.comment, texts);
    } else {
        list.x1 = 126;
        list.top = 129;
        drawList(list, kLeakStatusCount, order.status, kLeakStatusTexts);
    }
    drawSoftKeys("Page Up", "", "", "Page Down");
}

void drawMapKeys(const LeakRecord* order) {
    if (order != nullptr || device.world.currentLeak.leakId == 0) {
        drawText(0, 34, 0, "1.Close leak");
    }
    if (device.workOrders.isolatorConnected == 1) {
        static const char* const kLines[] = {"Connected to Isolator", "in Walk mode"};
        drawMessageBox(250, 6, 2, kLines, "");
        drawSoftKeys("Level", "+", "-", "    ");
    } else {
        drawSoftKeys("Level", "+", "-", "Save");
    }
}

}  // namespace

void drawLeakMapDisplay() {
    updateHeadingAndFollow();
    prepareMapView();
    // The cleared screen, its head and the map's fixed part, put back while they stay the same.
    drawMapBackdrop(modeTitle());
    drawMapMovingPart();  // the track, the flags of the work orders, the sent and current leak
    const WorldState& world = device.world;

    drawText(5, 288, 0, "HUB -");
    drawText(53, 288, 0, selectedServerName());
    if (device.gpsFix == 1) {
        drawText(190, 288, 5, "GPS-OK");
    } else {
        drawText(190, 288, 2, "GPS-NO");
    }
    drawSignalIcon(220, 317);

    const DetectorState& d = device.detector;
    drawLteBox(68, 19);
    drawTimeBox(0, 19, d.displayClock);
    drawDateBox(155, 19, d.fix.clock);

    const LeakRecord* order = currentOrder();
    const LeakRecord* closing = closingWorkOrderRecord();
    if (device.dropDownOpen == 1 && closing != nullptr) {
        drawClosingDropDown(*closing);
    } else {
        drawMapKeys(order);
    }

    if (order != nullptr) {
        drawLeakBox(*order);
    } else if (world.currentLeak.leakId == 0) {
        drawLeakBox(world.currentLeak);
    }
    redrawPendingNotice();
}
