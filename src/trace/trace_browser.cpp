/*
 * Takes the user from the trace folders to a sorted file list and on to a single picture, one key
 * handler for each of the three screens. Each handler changes ModeScreen and draws the next screen
 * itself. The screens share menuCursor, which is the folder number in the menu and a zero-based
 * list index afterwards, so it is converted on the way in and on the way back. The list is read
 * and sorted only on entering a folder, and the viewer steps through that same list.
 */
#include "trace/trace_browser.h"

#include <cstdio>
#include <cstring>

#include "display/cursor.h"
#include "display/lines.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"
#include "storage/directory_list.h"
#include "storage/trace_file.h"
#include "storage/trace_folders.h"
#include "storage/trace_name.h"
#include "trace/trace_menus.h"

namespace {

// Must equal the visibleRows of drawTraceFileList, or paging would not move by one screenful.
constexpr int32_t kFilesPerPage = 15;

// The file name replaces the soft keys at the bottom of the viewer.
void drawNameBar(const char* name) {
    const Rect& bar = device.display.softKeyRect;
    fillRect(bar.x0, bar.y0, bar.x1, bar.y1, 6);
    frameRect(bar.x0, bar.y0, bar.x1, bar.y1, 8);
    drawText(10, 3, 0, name);
}

}  // namespace

void showTrace(int32_t index) {
    const FileState& files = device.files;
    char path[sizeof device.tracePath + kDirFileNameSize];
    // sortTraceNames swaps dirFileNames together with dirList, so one index gives both the file to
    // open and the name in the bar.
    std::snprintf(path, sizeof path, "%s%s", device.tracePath, files.dirFileNames[index]);
    readTraceBitmap(path);
    // Drawn after the bitmap, which fills the whole screen and would cover the bar.
    drawNameBar(files.dirList[index]);
}

HandlerResult traceMenuKeys(KeyCode code) {
    if (code == EventTick) return ResultNone;
    if (code != KeyOk) {
        moveCursor(code, device.menuCursor, 3);
        drawTraceMenu();
        return ResultNone;
    }
    device.traceFolder = device.menuCursor;
    device.fkeyMenuEnabled = 0;
    std::snprintf(device.tracePath, sizeof device.tracePath, "%s",
                  traceFolderPath(device.traceFolder));
    device.ModeScreen = TraceListScreen;
    device.menuCursor = 0;
    listDirectory(device.tracePath, "*.bmp");
    // Sorting has to come before the first drawing, because the cursor selects by position in the
    // sorted list.
    sortTraceNames(device.files.dirCount);
    drawTraceFileList();
    return ResultNone;
}

HandlerResult traceListKeys(KeyCode code) {
    FileState& files = device.files;
    if (code == KeyExit || code == KeyF3) {
        device.ModeScreen = TraceMenuScreen;
        // Puts the cursor back on the folder just left; this must happen before traceFolder is
        // cleared.
        device.menuCursor = device.traceFolder;
        device.traceFolder = 0;
        device.fkeyMenuEnabled = 1;
        drawTraceMenu();
        return ResultNone;
    }
    // The bound also keeps OK from opening anything in an empty folder, where 0 < 0 fails.
    if (code == KeyOk && device.menuCursor < files.dirCount) {
        device.ModeScreen = TraceViewScreen;
        showTrace(device.menuCursor);
        return ResultNone;
    }
    moveCursorPaged(code, device.menuCursor, files.dirCount, kFilesPerPage);
    drawTraceFileList();
    return ResultNone;
}

HandlerResult traceViewKeys(KeyCode code) {
    const FileState& files = device.files;
    switch (code) {
        case KeyExit:
            // menuCursor is left alone, so the list reopens on the trace viewed last.
            device.ModeScreen = TraceListScreen;
            drawTraceFileList();
            break;
        case KeyUp:
            if (device.menuCursor > 0) {
                --device.menuCursor;
                showTrace(device.menuCursor);
            }
            break;
        case KeyDown:
            if (device.menuCursor + 1 < files.dirCount) {
                ++device.menuCursor;
                showTrace(device.menuCursor);
            }
            break;
        default:
            break;
    }
    return ResultNone;
}
