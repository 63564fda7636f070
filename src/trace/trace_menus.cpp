/*
 * Draws the folder menu and the file list from the current device state; neither function changes
 * the cursor or the list, which the key handlers set beforehand.
 */
#include "trace/trace_menus.h"

#include "display/list.h"
#include "display/menu_items.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "runtime/device_state.h"

namespace {

const char* folderHeading(uint8_t folder) {
    static const char* const kHeadings[] = {"Leakage detector", "Spectrum scanner", "Work order"};
    return folder >= 1 && folder <= 3 ? kHeadings[folder - 1] : "";
}

}  // namespace

void drawTraceMenu() {
    drawScreenHead("Trace");
    drawModeList();
    drawTopLevelSoftKeys();
}

void drawTraceFileList() {
    drawScreenHead("Trace");
    drawCentredText(120, 287, 0, 1, folderHeading(device.traceFolder));
    drawSoftKeys("Page Up", "    ", "Back", "Page Down");
    // A copy, so the geometry set here does not leak into other lists.
    ListStyle style = device.display.listStyle;
    style.x1 = 239;
    style.top = 276;
    style.rowHeight = 17;
    // Keep equal to kFilesPerPage in the trace browser; 15 rows of 17 take 255 pixels.
    style.visibleRows = 15;
    const char* items[kMaxDirEntries];
    const int32_t count = device.files.dirCount;
    // Only pointers are collected, so dirList must stay unchanged until drawList returns.
    for (int32_t i = 0; i < count; ++i) items[i] = device.files.dirList[i];
    drawList(style, count, device.menuCursor, items);
}
