// The work-order screen: the map with the work orders as flags, and below it either the one
// row that opens the list or a three-row window of the list with a status column beside it.
#include "workorders/work_order_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/battery.h"
#include "display/framebuffer.h"
#include "display/lines.h"
#include "display/list.h"
#include "display/menu_items.h"
#include "display/message_box.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "display/title.h"
#include "map/map.h"
#include "runtime/device_state.h"
#include "workorders/leak_texts.h"
#include "workorders/work_order_list.h"

namespace {

constexpr int32_t kWorkOrderQuestionTop = 200;
constexpr uint8_t kQuestionFill = 6;  // yellow

constexpr int32_t kRowHeight = 16;
constexpr int32_t kColumnX = 110;
constexpr int32_t kWindowRows = 3;
constexpr char kMicro = 1;

// Rows of the list window: at most three.
int32_t windowRows() {
    return std::min(workOrdersHeld(), kWindowRows);
}

// First work order of the three-row window around the selection, and whether it was held
// back at the end of the list.
struct WindowStart {
    int32_t first;
    bool limited;
};
// The window starts one above the selection, so the cursor sits in the middle row except at the
// ends. With 5 orders, selection 2 gives first 1; selection 4 gives 3, which is past 5 - 3 and
// becomes 2 with limited set. Lists of one or two orders skip the limit, as count - 3 would be
// negative.
WindowStart windowStart() {
    const int32_t count = workOrdersHeld();
    const int32_t selected = device.workOrders.selectedWorkOrder;
    WindowStart s{selected == 0 ? 0 : selected - 1, false};
    if (s.first > count - kWindowRows && count > 2) s = {count - kWindowRows, true};
    return s;
}

void drawOpenList() {
    const int32_t n = windowRows();
    // The top edge follows the number of rows: 68 for three orders, 36 for one.
    const int32_t top = kRowHeight * n + 20;
    const int32_t count = workOrdersHeld();

    const char* texts[kMaxWorkOrders];
    // Just pointers are collected; the texts must already have been built by buildWorkOrderTexts.
    for (int32_t i = 0; i < count; ++i) texts[i] = device.files.workOrderItemText[i];
    ListStyle list = device.display.listStyle;
    list.x1 = kColumnX;
    list.top = top;
    list.rowHeight = kRowHeight;
    list.visibleRows = static_cast<uint8_t>(n);
    // The list is greyed while the drop-down takes the keys.
    list.greyAll = device.dropDownOpen;
    drawList(list, count, device.workOrders.selectedWorkOrder, texts);

    const WindowStart s = windowStart();
    const LeakRecord* order = selectedWorkOrderRecord();
    if (device.dropDownOpen == 1 && order != nullptr) {
        // The drop-down is pushed up in whole rows until it clears the soft-key bar.
        int32_t t = top - kRowHeight * (s.first + 6);
        // t is the lower edge and the top lies six rows of 16, or 96, above it. With three orders
        // and first 0, t is 68 - 96 = -28; adding 32 and then 16 brings it to 20, so the box's top
        // is 116.
        if (t <= 19) t = t + kRowHeight * ((19 - t) / kRowHeight) + kRowHeight;
        ListStyle drop = device.display.listStyle;
        drop.x0 = kColumnX;
        drop.x1 = 239;
        drop.top = t + 96;
        drop.rowHeight = kRowHeight;
        drop.visibleRows = 6;
        drop.greyAll = 0;
        drawList(drop, 6, order->status, kLeakStatusTexts);
        drawSoftKeys("", "", "", "");
        return;
    }

    // Rows that find no record keep the empty text.
    const char* statuses[kWindowRows] = {"", "", ""};
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = s.first + k;
        if (i >= 0 && i < count) statuses[k] = leakStatusText(device.files.workOrderList[i].status);
    }
    ListStyle column = device.display.listStyle;
    column.x0 = kColumnX;
    column.x1 = 239;
    column.top = top;
    column.rowHeight = kRowHeight;
    column.visibleRows = static_cast<uint8_t>(n);
    // The column holds only the window's rows, so its cursor is a row and not a list index: 0 for
    // the first order, 2 when the window was held back at the end, otherwise 1. With two orders
    // the second is row 1, as first is then 0.
    const int32_t cursorRow = device.workOrders.selectedWorkOrder == 0 ? 0 : (s.limited ? 2 : 1);
    drawList(column, n, cursorRow, statuses);
    drawSoftKeys("Send report", "    ", "Info", "Back");
}

void drawClosedList() {
    ListStyle row = device.display.listStyle;
    row.x1 = 239;
    row.top = 38;
    row.rowHeight = 18;
    row.noCursor = 1;
    // "No work order" goes with Key1 in mapKeys, which does not open an empty list.
    const char* const text[1] = {workOrdersHeld() < 1 ? "No work order" : "1.Work order list"};
    drawList(row, 1, 0, text);
}

// "%s%s%d" with the channel name, the blanks that align the value, and the value.
void bandLine(const LeakRecord& r, int band, char (&line)[48]) {
    if (r.bandValid[band] == 0) {
        std::snprintf(line, sizeof line, "  ---         ---");
        return;
    }
    const FileState& f = device.files;
    const int32_t channel = r.bandChannel[band];
    // The channel number comes with the record, so it is checked against both the plan's length
    // and the array's size; a number outside either prints no name.
    const char* name =
        channel < f.channelCount && channel < kMaxChannels ? f.channelName[channel] : "";
    const int32_t v = fieldStrengthUv(r.bandLevel[band]);
    // The name is cut to 16 characters. With at most 4 blanks, 10 digits and 5 characters of unit,
    // the line stays within 35 and fits its 48 bytes.
    std::snprintf(line, sizeof line, "%.16s%.*s%d %cV/m", name,
                  static_cast<int>(1 + alignmentBlanks(v)), "    ", static_cast<int>(v), kMicro);
}

}  // namespace

void drawWorkOrderScreen() {
    updateHeadingAndFollow();
    prepareMapView();
    // The cleared screen, its head and the map's fixed part, put back while they stay the same.
    drawMapBackdrop("3.Work order");
    drawMapMovingPart();  // the track, the flags of the work orders, the sent and current leak
    if (device.gpsFix == 1) {
        drawText(190, 304, 5, "GPS-OK");
    } else {
        drawText(190, 304, 2, "GPS-NO");
    }
    drawSoftKeys(device.map.showTrack == 1 ? "Clear" : "Trace", "+", "-", "Save");
    if (device.workOrders.workOrderListOpen == 1) {
        drawOpenList();
    } else {
        drawClosedList();
    }
    if (device.workOrders.infoBoxOpen == 1) drawWorkOrderInfo();
}

void drawWorkOrderInfo() {
    const LeakRecord* order = selectedWorkOrderRecord();
    if (order == nullptr) return;
    char id[32];
    std::snprintf(id, sizeof id, "Leak ID - %d", static_cast<int>(order->leakId));
    char bands[3][48];
    for (int b = 0; b < 3; ++b) bandLine(*order, b, bands[b]);
    const char* const lines[] = {id, "QAM channel    Level ", bands[0], bands[1], bands[2]};
    drawMessageBox(300, 6, 5, lines, "");
    const int32_t n = static_cast<int32_t>(std::strlen(id));
    // The underline reaches 4 pixels to either side of x = 120 for each character: "Leak ID - 12"
    // has 12, so it runs from 72 to 168.
    hline(281, 120 - 4 * n, 120 + 4 * n, 0);
    drawSoftKeys("", "", "", "Back");
}

void drawCommentList(int32_t cursor) {
    clearScreen();
    drawTitle("Comments");
    const FileState& f = device.files;
    // The count is held within the pointer array, and a negative one gives an empty list.
    const int32_t count = std::clamp(f.commentCount, int32_t{0}, int32_t{kMaxComments});
    const char* texts[kMaxComments];
    for (int32_t i = 0; i < count; ++i) texts[i] = f.commentList[i];
    ListStyle list = device.display.listStyle;
    list.x1 = 239;
    list.top -= 20;
    // Matches the 14 that dropDownKeys passes when it moves the cursor; change both together.
    list.visibleRows = 14;
    drawList(list, count, cursor, texts);
    drawSoftKeys("Page Up", "    ", "    ", "Page Down");
}

void drawWorkOrderQuestion() {
    drawScreenHead(modeTitle());
    static const char* const kLines[] = {"Download", "work order list?"};
    drawMessageBox(kWorkOrderQuestionTop, kQuestionFill, 2, kLines, "");
    // "Yes" and "No" sit on F1 and F4, the keys workOrderQuestionKeys answers to.
    drawSoftKeys("Yes", "", "", "No");
}
