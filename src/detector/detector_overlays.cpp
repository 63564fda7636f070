/*
 * Ties each overlay's open test, drawing, key handler and close step together in one constant
 * table. Whether an overlay is open is read from device at each call, so nothing is cached here.
 * Key dispatch and closing work through the same rows, whose order decides which overlay gets a
 * key first.
 */
#include "detector/detector_overlays.h"

#include "detector/close_leak_notices.h"
#include "detector/detector_keys.h"
#include "detector/detector_screen.h"
#include "detector/map_display_keys.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "storage/trace_folders.h"
#include "trace/trace_save.h"

namespace {

// The close-leak notices and drop-down belong to the map display, the only screen that
// takes their keys.
bool onMapDisplay() {
    return device.displayType == DisplayMap;
}

bool exitQuestionOpen() {
    return device.detector.exitQuestionOpen == 1;
}

void closeExitQuestion() {
    device.detector.exitQuestionOpen = 0;
}

// A flag still set while another screen is shown counts as closed, so it takes no keys there.
bool reportQuestionOpen() {
    return onMapDisplay() && device.workOrders.reportQuestionOpen == 1;
}

void closeReportQuestion() {
    device.workOrders.reportQuestionOpen = 0;
}

bool closeRefusalOpen() {
    return onMapDisplay() && device.workOrders.closeRefusalOpen == 1;
}

void closeCloseRefusal() {
    device.workOrders.closeRefusalOpen = 0;
}

bool saveQuestionOverScreen() {
    return saveQuestionOpen(device.display);
}

HandlerResult saveQuestionAnswer(KeyCode code) {
    saveQuestionKeys(code, TraceFolderDetector, drawDetectorScreen);
    return ResultNone;
}

void closeSaveQuestion() {
    device.display.indexPlaneFrozen = 0;
}

bool closeLeakDropDownOpen() {
    return onMapDisplay() && device.dropDownOpen == 1;
}

// drawClosingDropDown lists comments while commentMode is 1, so clearing it too returns the
// drop-down to the status list.
void closeCloseLeakDropDown() {
    device.dropDownOpen = 0;
    device.workOrders.commentMode = 0;
}

// The drop-down has no draw function because drawLeakMapDisplay paints it with the map; its false
// marks it as a box, which closeDetectorBoxes closes while questions stay open.
constexpr Overlay kDetectorOverlays[] = {
    {exitQuestionOpen, drawExitQuestion, exitQuestionKeys, closeExitQuestion, true},
    {reportQuestionOpen, drawCloseLeakQuestion, closeLeakQuestionKeys, closeReportQuestion, true},
    {closeRefusalOpen, drawCloseRefusal, closeRefusalKeys, closeCloseRefusal, true},
    {saveQuestionOverScreen, askSaveTrace, saveQuestionAnswer, closeSaveQuestion, true},
    {closeLeakDropDownOpen, nullptr, closeLeakDropDownKeys, closeCloseLeakDropDown, false},
};

}  // namespace

OverlayTable detectorOverlays() {
    return kDetectorOverlays;
}

bool detectorOverlayKeys(KeyCode code, HandlerResult& result) {
    return overlayKeys(kDetectorOverlays, code, result);
}

void closeDetectorBoxes() {
    closeBoxes(kDetectorOverlays);
}
