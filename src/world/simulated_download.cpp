// The hub server's answer to a work-order download in the demonstration: its five leaks and
// the comment texts the close-leak report offers.
#include "world/simulated_download.h"

#include <algorithm>
#include <cstring>

#include "runtime/device_state.h"
#include "world/scenario.h"

namespace {

// The two-digit prefix of each text equals its index here, so inserting one means renumbering
// those after it. A text may have at most 31 characters; the copy into the 32-byte slots cuts a
// longer one.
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
constexpr int kCommentCount = sizeof kComments / sizeof kComments[0];
static_assert(kCommentCount == 21 && kCommentCount <= kMaxComments);

}  // namespace

// With any other demoMode nothing is written, and the buffer, lists and counts keep what they
// held.
void simulateDownload() {
    if (device.demoMode == 1) loadServerDownload();
}

namespace {

// A scenario's hub server: its own leaks and comment texts.
void loadScenarioDownload() {
    WorldState& w = device.world;
    // A negative count becomes 0 and one above kMaxWorkOrders is cut to it, which keeps the loop
    // inside serverLeaks.
    const int32_t count = std::clamp(scenario.serverLeakCount, int32_t{0}, int32_t{kMaxWorkOrders});
    for (int32_t i = 0; i < count; ++i) w.downloadBuffer[i] = scenario.serverLeaks[i];
    w.downloadCount = count;
    device.files.workOrderCount = count;
    const int32_t comments = std::clamp(scenario.commentCount, int32_t{0}, int32_t{kMaxComments});
    device.files.commentCount = comments;
    for (int32_t i = 0; i < comments; ++i) {
        // A reference to the whole array keeps sizeof slot at 32; a pointer would give the
        // pointer's size.
        char(&slot)[32] = device.files.commentList[i];
        std::memcpy(slot, scenario.comments[i], sizeof slot);
        // A text that fills all 32 bytes loses its last character to the terminator.
        slot[sizeof slot - 1] = 0;
    }
}

}  // namespace

void loadServerDownload() {
    // Returning here keeps the demonstration's leaks and texts from overwriting the scenario's.
    if (scenario.active) {
        loadScenarioDownload();
        return;
    }
    WorldState& w = device.world;
    for (int i = 0; i < kServerLeaks; ++i) w.downloadBuffer[i] = w.serverLeakList[i];
    w.downloadCount = kServerLeaks;
    device.files.workOrderCount = kServerLeaks;
    device.files.commentCount = kCommentCount;
    for (int i = 0; i < kCommentCount; ++i) {
        char(&slot)[32] = device.files.commentList[i];
        // strncpy writes at most 31 bytes, so the terminator in the last one comes from this
        // clearing.
        std::memset(slot, 0, sizeof slot);
        std::strncpy(slot, kComments[i], sizeof slot - 1);
    }
}
