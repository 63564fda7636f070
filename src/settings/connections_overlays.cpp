#include "settings/connections_overlays.h"

#include "runtime/device_state.h"
#include "settings/connections_page.h"

namespace {

bool deleteQuestionOpen() {
    return device.settingsPages.deleteQuestion == 2;
}

void closeDeleteQuestion() {
    device.settingsPages.deleteQuestion = 0;
}

bool dropDownOpen() {
    return device.dropDownOpen == 1;
}

void closeDropDown() {
    device.dropDownOpen = 0;
}

// Both are parts of the page's own picture: its draw shows the drop-down and then the
// question over it. While the drop-down is open KeyExit is one of its keys, not the page's
// way back.
constexpr Overlay kConnectionsOverlays[] = {
    {deleteQuestionOpen, nullptr, deleteQuestionKeys, closeDeleteQuestion, true},
    {dropDownOpen, nullptr, connectionsDropDownKeys, closeDropDown, false},
};

}  // namespace

OverlayTable connectionsOverlays() {
    return kConnectionsOverlays;
}
