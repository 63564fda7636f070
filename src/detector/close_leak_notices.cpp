// The two notices of closing a work order from the detector's map display.
#include "detector/close_leak_notices.h"

#include <cstdio>

#include "display/message_box.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "workorders/leak_texts.h"
#include "workorders/work_order_list.h"

namespace {

constexpr int32_t kNoticeTop = 210;
constexpr uint8_t kYellow = 6;
constexpr uint8_t kRed = 2;
// The comment line is cut so that it stays inside the box whatever the comment's length.
constexpr int kCodeLineLength = 27;

}  // namespace

void drawCloseLeakQuestion() {
    // The question is about the work order being closed, whatever the drive's current one
    // has become since.
    const LeakRecord* order = closingWorkOrderRecord();

    char number[32];
    std::snprintf(number, sizeof number, "close leak # %d",
                  order ? static_cast<int>(order->leakId) : 0);
    char level[32];
    std::snprintf(level, sizeof level, "Level: %s", order ? leakStatusText(order->status) : "");
    char code[kCodeLineLength + 1];
    std::snprintf(code, sizeof code, "Code:%s", order ? commentText(order->comment) : "");

    const char* const lines[] = {"Press Send report to", number, "with below comments:", level,
                                 code};
    drawMessageBox(kNoticeTop, kYellow, 5, lines, "");
    drawSoftKeys("Send report", "", "", "Back");
    device.workOrders.reportQuestionOpen = 1;
}

void drawCloseRefusal() {
    static const char* const kLines[] = {"", "", "Go to walk mode or drive",
                                         "far away to assign ID", "for updating leak at server"};
    drawMessageBox(kNoticeTop, kYellow, 5, kLines, "");
    drawCentredText(120, 190, kRed, 0, "You can`t close");
    drawCentredText(120, 170, kRed, 0, "updating leak");
    drawSoftKeys("", "", "", "Back");
    device.workOrders.closeRefusalOpen = 1;
}
