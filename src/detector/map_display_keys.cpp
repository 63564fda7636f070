// The map display's keys: the map's own, and those of the report question, the refusal and
// the close-leak drop-downs it opens over itself; what is open takes them first.
#include "detector/map_display_keys.h"

#include "detector/close_leak_notices.h"
#include "detector/detector_overlays.h"
#include "detector/leak_map_display.h"
#include "detector/level_screen.h"
#include "display/cursor.h"
#include "map/map.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "trace/trace_save.h"
#include "workorders/connection_notices.h"
#include "workorders/work_order_list.h"

namespace {

constexpr int32_t kStatusCount = 6;
constexpr int32_t kStatusPage = 10;
constexpr int32_t kCommentPage = 14;

// The drive's current work order, or nullptr when the index is not in the list.
LeakRecord* currentWorkOrderRecord() {
    const int32_t i = device.world.currentWorkOrder;
    if (i < 0 || i >= device.files.workOrderCount || i >= kMaxWorkOrders) return nullptr;
    return &device.files.workOrderList[i];
}

void closeLeakKey() {
    LeakRecord* w = currentWorkOrderRecord();
    if (device.world.currentWorkOrder >= 0 && w != nullptr) {
        device.workOrders.closingWorkOrder = device.world.currentWorkOrder;
        device.workOrders.closingLeakId = w->leakId;
        device.map.mapCentre = {w->x, w->y};
        w->status = 0;
        w->comment = 0;
        device.workOrders.commentMode = 0;
        device.dropDownOpen = 1;
        drawLeakMapDisplay();
    } else if (device.world.currentLeak.leakId == 0) {
        drawCloseRefusal();
    } else {
        drawLeakMapDisplay();
    }
}

}  // namespace

// "Send report" sends the work order the question was asked about. When its record has left
// the list since, there is nothing to send: the question closes without an upload.
HandlerResult closeLeakQuestionKeys(KeyCode code) {
    WorkOrderState& w = device.workOrders;
    if (code == KeyF1) {
        w.reportQuestionOpen = 0;
        if (closingWorkOrderRecord() == nullptr) {
            endClosingWorkOrder();
            drawLeakMapDisplay();
            return ResultNone;
        }
        // The report takes the work order being closed as the current one.
        device.world.currentWorkOrder = w.closingWorkOrder;
        endClosingWorkOrder();
        showUploading();
        buildReport();
        return ResultDetectorReportSent;
    }
    if (code == KeyF4) {
        w.reportQuestionOpen = 0;
        endClosingWorkOrder();
        drawLeakMapDisplay();
    }
    return ResultNone;
}

HandlerResult closeRefusalKeys(KeyCode code) {
    if (code == KeyF4) {
        device.workOrders.closeRefusalOpen = 0;
        drawLeakMapDisplay();
    }
    return ResultNone;
}

// Status first; a closing status goes on to the comment, which KeyOk confirms.
HandlerResult closeLeakDropDownKeys(KeyCode code) {
    LeakRecord* w = closingWorkOrderRecord();
    if (w == nullptr) {
        // The record left the list: there is nothing to close any more.
        device.dropDownOpen = 0;
        device.workOrders.commentMode = 0;
        endClosingWorkOrder();
        drawLeakMapDisplay();
        return ResultNone;
    }
    const int32_t comments =
        device.files.commentCount < kMaxComments ? device.files.commentCount : kMaxComments;
    if (device.workOrders.commentMode == 1) {
        moveCursorPaged(code, w->comment, comments, kCommentPage);
    } else {
        moveCursorPaged(code, w->status, kStatusCount, kStatusPage);
    }
    if (code != KeyOk) {
        drawLeakMapDisplay();
        return ResultNone;
    }
    if (w->status != 0 && device.workOrders.commentMode == 0 && comments != 0) {
        device.workOrders.commentMode = 1;
        drawLeakMapDisplay();
        return ResultNone;
    }
    device.dropDownOpen = 0;
    device.workOrders.commentMode = 0;
    drawLeakMapDisplay();
    if (w->status != 0) {
        drawCloseLeakQuestion();
    } else {
        endClosingWorkOrder();  // left "Open": nothing to report
    }
    return ResultNone;
}

HandlerResult mapDisplayKeys(KeyCode code) {
    HandlerResult answer;
    if (detectorOverlayKeys(code, answer)) return answer;
    switch (code) {
        case Key1:
            closeLeakKey();
            break;
        case KeyF1:
            device.displayType = DisplayLevel;
            drawLevelScreen();
            break;
        case KeyF2:
            zoomIn();
            drawLeakMapDisplay();
            break;
        case KeyF3:
            zoomOut();
            drawLeakMapDisplay();
            break;
        case KeyF4:
            askSaveTrace();
            break;
        case KeyOk:
            device.map.autoFollow = 1;
            drawLeakMapDisplay();
            break;
        case KeyLeft:
        case KeyRight:
        case KeyUp:
        case KeyDown:
            device.map.autoFollow = 0;
            panMap(code);
            drawLeakMapDisplay();
            break;
        default:
            drawLeakMapDisplay();
            break;
    }
    return ResultNone;
}
