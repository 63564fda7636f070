// The hub server's answer to a work-order download in the demonstration: its five leaks and
// the comment texts the close-leak report offers.
#include "world/simulated_download.h"

#include <cstring>

#include "runtime/device_state.h"

namespace {

constexpr const char* kComments[] = {
    "00.No comment",
    "01.Defective Drop",
    "02.Defective Drop Splice",
    "03.Defective Drop Connector",
    "04.Defective Drop Passive",
    "05.Unauthorized Equipment",
    "06.Defective Inside Wire",
    "07.Defective Inside Equipment",
    "08.Defective Feeder Cable",
    "09.Defective Passive Device",
    "10.Defective Feeder Connector",
    "11.Defective UG Drop",
    "12.Defective UG Feeder",
    "13.Defective Amp Housing",
    "14.Customer Tampering",
    "15.No Leak Detected",
    "16.Duplicate Leak",
    "17.Temporary Feeder",
    "18.Tag door /Filter Installed",
    "19.Drop disconnected",
    "20.Illegal hook-up",
};
// The count follows the table, so a text added above reaches both the loop and commentCount. The
// assertion below then stops the build until its 21 is raised as well, and also when the table
// outgrows kMaxComments.
constexpr int kCommentCount = sizeof kComments / sizeof kComments[0];
static_assert(kCommentCount == 21 && kCommentCount <= kMaxComments);

}  // namespace

void simulateDownload() {
    if (device.demoMode == 1) loadServerDownload();
}

// Copies from serverLeakList, so the world must be built first. Leaks, texts and both counts are
// overwritten from index 0, so a repeated call replaces the previous download and doesn't append
// to it.
void loadServerDownload() {
    WorldState& w = device.world;
    for (int i = 0; i < kServerLeaks; ++i) w.downloadBuffer[i] = w.serverLeakList[i];
    w.downloadCount = kServerLeaks;
    device.files.workOrderCount = kServerLeaks;
    device.files.commentCount = kCommentCount;
    for (int i = 0; i < kCommentCount; ++i) {
        char(&slot)[32] = device.files.commentList[i];
        // Clearing all 32 bytes and copying at most 31 keeps a terminator in the slot. The longest
        // text here has 29 characters, so none is cut.
        std::memset(slot, 0, sizeof slot);
        std::strncpy(slot, kComments[i], sizeof slot - 1);
    }
}
