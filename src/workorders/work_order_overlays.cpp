#include "workorders/work_order_overlays.h"

#include "runtime/device_state.h"
#include "storage/trace_folders.h"
#include "trace/trace_save.h"
#include "workorders/work_order_keys.h"
#include "workorders/work_order_screen.h"

namespace {

bool saveQuestionOverScreen() {
    return saveQuestionOpen(device.display);
}

HandlerResult saveQuestionAnswer(KeyCode code) {
    saveQuestionKeys(code, TraceFolderWorkOrders, drawWorkOrderScreen);
    return ResultNone;
}

void closeSaveQuestion() {
    device.display.indexPlaneFrozen = 0;
}

// The drop-down and the details box belong to the list: with it closed the map takes the
// keys whatever their flags say.
bool listOpen() {
    return device.workOrders.workOrderListOpen == 1;
}

bool dropDownOpen() {
    return listOpen() && device.dropDownOpen == 1;
}

void closeDropDown() {
    device.dropDownOpen = 0;
    device.workOrders.commentMode = 0;
}

bool infoBoxOpen() {
    return listOpen() && device.workOrders.infoBoxOpen == 1;
}

void closeInfoBox() {
    device.workOrders.infoBoxOpen = 0;
}

void closeList() {
    device.workOrders.workOrderListOpen = 0;
}

// The list, the drop-down and the box are parts of the screen's own picture: its draw shows
// them, and a redraw keeps them.
constexpr Overlay kWorkOrderOverlays[] = {
    {saveQuestionOverScreen, askSaveTrace, saveQuestionAnswer, closeSaveQuestion, true},
    {dropDownOpen, nullptr, workOrderDropDownKeys, closeDropDown, false},
    {infoBoxOpen, nullptr, workOrderInfoBoxKeys, closeInfoBox, false},
    {listOpen, nullptr, workOrderListKeys, closeList, false},
};

}  // namespace

OverlayTable workOrderOverlays() {
    return kWorkOrderOverlays;
}
