// The work-order list. Counts that come from files or from the server are bounded by the
// list's capacity before any record is touched.
#include "workorders/work_order_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "workorders/channel_match.h"
#include "workorders/leak_texts.h"

namespace {

// The server's 4 would read "Closed<2" in kLeakStatusTexts, so takeDownload turns it into 5,
// "Closed no leak".
constexpr uint8_t kReceivedClosed = 4;
constexpr uint8_t kClosedNoLeak = 5;
// Low enough to lose against real levels when the strongest band is sought; if all three bands are
// invalid, fieldStrengthUv makes it 0.
constexpr int16_t kNoLevel = -1000;

int32_t bounded(int32_t count, int32_t capacity) {
    return std::clamp(count, int32_t{0}, capacity);
}

// Later channels of the plan replace earlier ones, so the last match is kept.
void matchBandChannels(LeakRecord& r) {
    for (int k = 0; k < 3; ++k) {
        const int32_t j = lastChannelAtHz(r.bandFreq[k]);
        // A band without a match keeps the channel number it arrived with.
        if (j >= 0) r.bandChannel[k] = static_cast<uint8_t>(j);
    }
}

ReportEntry reportEntryOf(const LeakRecord& r) {
    return {r.leakId, reportCode(r.status), r.comment};
}

// Both arrays are filled together, so index i means the same leak in each.
void setReportEntry(int32_t i, const LeakRecord& r) {
    WorkOrderState& w = device.workOrders;
    w.report[i] = reportEntryOf(r);
    w.reportCodes[i] = {r.leakId, w.report[i].code};
}

}  // namespace

int32_t workOrdersHeld() {
    return bounded(device.files.workOrderCount, kMaxWorkOrders);
}

// The selection must not be negative; listKeys never moves it below 0. The pointer leads into the
// list itself, so it shows another record once a download or a report has shifted the entries.
LeakRecord* selectedWorkOrderRecord() {
    const int32_t i = device.workOrders.selectedWorkOrder;
    return i < workOrdersHeld() ? &device.files.workOrderList[i] : nullptr;
}

LeakRecord* closingWorkOrderRecord() {
    const WorkOrderState& w = device.workOrders;
    const int32_t i = w.closingWorkOrder;
    if (i < 0 || i >= workOrdersHeld()) return nullptr;
    LeakRecord& r = device.files.workOrderList[i];
    // An index alone is not enough: when order 1 of 3 is removed, order 2 moves into its place,
    // and only the leak number tells them apart.
    return r.leakId == w.closingLeakId ? &r : nullptr;
}

void endClosingWorkOrder() {
    device.workOrders.closingWorkOrder = -1;
    device.workOrders.closingLeakId = 0;
}

void takeDownload() {
    FileState& f = device.files;
    WorldState& world = device.world;
    // This is an index into the list about to be replaced, so it would point to an unrelated
    // order.
    world.currentWorkOrder = -1;
    const int32_t count = bounded(world.downloadCount, kMaxWorkOrders);
    f.workOrderCount = count;
    for (int32_t i = 0; i < count; ++i) {
        LeakRecord& r = f.workOrderList[i];
        r = world.downloadBuffer[i];
        matchBandChannels(r);
        // Every received status but 4 becomes open, whatever the server sent.
        r.status = r.status == kReceivedClosed ? kClosedNoLeak : 0;
        r.comment = 0;
    }
}

void buildWorkOrderTexts() {
    FileState& f = device.files;
    const int32_t count = workOrdersHeld();
    for (int32_t i = 0; i < count; ++i) {
        LeakRecord& r = f.workOrderList[i];
        for (int k = 0; k < 3; ++k) {
            // The level is overwritten in the record, not just for the text.
            if (r.bandValid[k] == 0) r.bandLevel[k] = kNoLevel;
        }
        const int32_t strongest = std::max({r.bandLevel[0], r.bandLevel[1], r.bandLevel[2]});
        const int32_t v = fieldStrengthUv(strongest);
        // Order 0 with 707 uV/m gives "1.", two blanks and "707"; 1000 gets one blank. A value
        // below 10 takes four, the whole length of the blank string.
        std::snprintf(f.workOrderItemText[i], sizeof f.workOrderItemText[i], "%d.%.*s%d",
                      static_cast<int>(i + 1), static_cast<int>(1 + alignmentBlanks(v)), "    ",
                      static_cast<int>(v));
    }
}

void buildReport() {
    FileState& f = device.files;
    WorldState& world = device.world;
    WorkOrderState& w = device.workOrders;
    const int32_t count = workOrdersHeld();
    if (device.OperationMode != ModeDetector) {
        w.reportCount = count;
        for (int32_t i = 0; i < count; ++i) setReportEntry(i, f.workOrderList[i]);
        return;
    }
    // The detector reports only the work order it closes; without one there is nothing to
    // report.
    const int32_t closing = world.currentWorkOrder;
    // Cleared before the check, so a second call reports nothing instead of the order that moved
    // into the gap.
    world.currentWorkOrder = -1;
    if (closing < 0 || closing >= count) {
        w.reportCount = 0;
        return;
    }
    // A copy, because the memmove below overwrites this slot.
    const LeakRecord closed = f.workOrderList[closing];
    w.reportCount = 1;
    setReportEntry(0, closed);
    // With the sent list full, the order is still reported and removed.
    if (world.sentCount >= 0 && world.sentCount < kMaxWorkOrders) {
        world.sentLeakList[world.sentCount] = closed;
        ++world.sentCount;
    }
    // Closing order 1 of 5 moves three records down; closing the last one moves none.
    std::memmove(&f.workOrderList[closing], &f.workOrderList[closing + 1],
                 sizeof(LeakRecord) * static_cast<size_t>(count - closing - 1));
    f.workOrderCount = count - 1;
}
