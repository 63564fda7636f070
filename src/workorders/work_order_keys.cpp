// Keys of the Work order mode: the download question, the connection and the work-order
// screen with its list, drop-downs and details box.
#include "workorders/work_order_keys.h"

#include <algorithm>

#include "display/cursor.h"
#include "map/map.h"
#include "menus/mode_menu.h"
#include "runtime/device_state.h"
#include "runtime/overlays.h"
#include "runtime/screen_states.h"
#include "storage/comment_list.h"
#include "storage/target_list.h"
#include "trace/trace_save.h"
#include "workorders/connecting_notice.h"
#include "workorders/connection_notices.h"
#include "workorders/work_order_list.h"
#include "workorders/work_order_overlays.h"
#include "workorders/work_order_screen.h"
#include "world/simulated_download.h"

namespace {

// Leaves the map where it is when the selection lies outside the list.
void centreOnSelected() {
    if (const LeakRecord* order = selectedWorkOrderRecord()) centreOn(order->x, order->y);
}

bool isPositionEvent(KeyCode code) {
    return code == EventTick || code == EventGpsRefresh;
}

// The comment list is a screen of its own, so it replaces the work-order screen instead of being
// drawn over it; without a selected record its cursor falls back to comment 0.
void redraw() {
    if (device.workOrders.commentMode == 1) {
        const LeakRecord* order = selectedWorkOrderRecord();
        drawCommentList(order ? order->comment : 0);
    } else {
        drawWorkOrderScreen();
    }
}

// The list closed: the map's own keys, and Key1 to open the list.
void mapKeys(KeyCode code) {
    MapState& map = device.map;
    switch (code) {
        case Key1:
            if (workOrdersHeld() > 0) {
                device.workOrders.workOrderListOpen = 1;
                // Following ends here, as with the arrow keys, because the map is now centred on
                // the selected work order and not on the instrument's position.
                map.autoFollow = 0;
                centreOnSelected();
            }
            break;
        case KeyF1:
            map.showTrack = map.showTrack == 1 ? 0 : 1;
            break;
        case KeyF2:
            zoomIn();
            break;
        case KeyF3:
            zoomOut();
            break;
        case KeyOk:
            map.autoFollow = 1;
            break;
        case KeyLeft:
        case KeyRight:
        case KeyDown:
        case KeyUp:
            map.autoFollow = 0;
            panMap(code);
            break;
        default:
            if (isPositionEvent(code) && device.demoMode == 0) logTrackPoint();
            break;
    }
}

// The selection stops at both ends without wrapping: with five work orders held, KeyDown at index
// 4 does nothing, since 4 + 1 < 5 fails. The map is recentred only when the selection really
// moves.
void moveSelection(KeyCode code) {
    WorkOrderState& w = device.workOrders;
    if (code == KeyUp && w.selectedWorkOrder > 0) {
        --w.selectedWorkOrder;
        centreOnSelected();
    } else if (code == KeyDown && w.selectedWorkOrder + 1 < workOrdersHeld()) {
        ++w.selectedWorkOrder;
        centreOnSelected();
    }
}

}  // namespace

HandlerResult workOrderListKeys(KeyCode code) {
    WorkOrderState& w = device.workOrders;
    moveSelection(code);
    switch (code) {
        case KeyOk:
            if (selectedWorkOrderRecord() != nullptr) device.dropDownOpen = 1;
            break;
        case KeyF1:
            w.workOrderListOpen = 0;
            // The notice is laid over whatever is on the screen, so the map with its list closed
            // has to be drawn first. The result returned below is not ResultNone, which makes
            // workOrderScreenKeys skip its redraw and leave the notice standing.
            drawWorkOrderScreen();
            showUploading();
            buildReport();
            return ResultWorkOrderReportSent;
        case KeyF3:
            w.infoBoxOpen = 1;
            break;
        case KeyF4:
            w.workOrderListOpen = 0;
            break;
        default:
            if (isPositionEvent(code) && device.demoMode == 0) logTrackPoint();
            break;
    }
    return ResultNone;
}

HandlerResult workOrderInfoBoxKeys(KeyCode code) {
    // The selection still moves under the box, which takes no other key but its "Back".
    moveSelection(code);
    if (code == KeyF4) device.workOrders.infoBoxOpen = 0;
    return ResultNone;
}

// Works in two stages on the selected record: first the status, then, where one applies, the
// comment. The record's own status and comment fields serve as the cursors, so there is no
// separate choice to copy back on KeyOk.
HandlerResult workOrderDropDownKeys(KeyCode code) {
    WorkOrderState& w = device.workOrders;
    LeakRecord* order = selectedWorkOrderRecord();
    if (order == nullptr) {
        device.dropDownOpen = 0;
        w.commentMode = 0;
        return ResultNone;
    }
    if (code != KeyOk) {
        if (w.commentMode == 1) {
            moveCursorPaged(code, order->comment,
                            std::min(device.files.commentCount, int32_t{kMaxComments}), 14);
        } else {
            moveCursorPaged(code, order->status, 6, 10);
        }
        return ResultNone;
    }
    // An open leak (status 0) takes no comment, and an empty comment list offers none. With status
    // 2 and three comments, the first KeyOk switches to the comments and the second saves and
    // closes; with status 0 the first KeyOk already saves and closes.
    if (order->status != 0 && w.commentMode == 0 && device.files.commentCount != 0) {
        w.commentMode = 1;
        return ResultNone;
    }
    // Closing the drop-down keeps status and comment across a power-off.
    saveTargetList();
    device.dropDownOpen = 0;
    w.commentMode = 0;
    return ResultNone;
}

HandlerResult workOrderQuestionKeys(KeyCode code) {
    switch (code) {
        case KeyF1:
            device.ModeScreen = ScreenConnecting;
            drawConnectingNotice();
            return ResultStartConnect2;
        case KeyF4:
            device.ModeScreen = ScreenMeasuring;
            // Both lists come from storage before the item texts are built, because the texts are
            // made from the records and the draw shows the texts.
            loadTargetList();
            loadCommentList();
            buildWorkOrderTexts();
            drawWorkOrderScreen();
            return ResultWorkOrderListShown;
        case KeyExit:
            return leaveMode();
        default:
            return ResultNone;
    }
}

HandlerResult workOrderConnectionKeys(KeyCode code) {
    switch (code) {
        case KeyExit:
            return leaveMode();
        case EventConnectStep1:
            showConnectServer();
            return ResultNone;
        case EventConnectStep2:
            showDownloading();
            return ResultNone;
        case EventModeSecond:
            // The demonstration has to fill the download buffer before takeDownload() turns that
            // buffer into the work-order list.
            if (device.demoMode == 1) simulateDownload();
            takeDownload();
            // Saving both lists lets a later "No" to the download question load this same download
            // again.
            saveTargetList();
            saveCommentList();
            buildWorkOrderTexts();
            drawWorkOrderScreen();
            device.ModeScreen = ScreenMeasuring;
            return ResultNone;
        default:
            return ResultNone;
    }
}

// Only the topmost overlay gets a code. KeyExit leaves the mode from any overlay except the save
// question, and KeyF4 asks to save only when nothing is open, since the list and the details box
// use it as "Back".
HandlerResult workOrderScreenKeys(KeyCode code) {
    const Overlay* top = topOverlay(workOrderOverlays());
    // The save question takes only its two answers; the screen under it stays as it was.
    if (top != nullptr && top->takesEveryKey) return top->keys(code);
    if (code == KeyExit) return leaveMode();
    if (top == nullptr) {
        if (code == KeyF4) {
            // Returns without the redraw below, which would paint the screen over the question.
            askSaveTrace();
            return ResultNone;
        }
        mapKeys(code);
    } else {
        const HandlerResult r = top->keys(code);
        if (r != ResultNone) return r;
    }
    redraw();
    return ResultNone;
}
