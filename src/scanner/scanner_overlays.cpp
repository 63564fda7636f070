#include "scanner/scanner_overlays.h"

#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "scanner/graph_view.h"
#include "scanner/scanner_keys.h"
#include "storage/trace_folders.h"
#include "trace/trace_save.h"

namespace {

bool saveQuestionOverView() {
    return saveQuestionOpen(device.display);
}

HandlerResult saveQuestionAnswer(KeyCode code) {
    saveQuestionKeys(code, TraceFolderScanner, drawScannerView);
    return ResultNone;
}

void closeSaveQuestion() {
    device.display.indexPlaneFrozen = 0;
}

// Only the graph view has a drop-down: the list view's keys never open one.
bool graphDropDownOpen() {
    return device.scanner.scanView == ViewGraph && device.dropDownOpen == 1;
}

void closeGraphDropDown() {
    device.dropDownOpen = 0;
}

// The save question takes every code, the tick too, so the levels stand still and the
// frozen picture is what gets saved. The drop-down is part of the graph's own picture and
// lets the tick and the marker's keys through to the view; KeyExit is one of its editing
// keys, as every key but KeyOk is.
constexpr Overlay kScannerOverlays[] = {
    {saveQuestionOverView, askSaveTrace, saveQuestionAnswer, closeSaveQuestion, true},
    {graphDropDownOpen, nullptr, graphDropDownKeys, closeGraphDropDown, false},
};

}  // namespace

OverlayTable scannerOverlays() {
    return kScannerOverlays;
}
