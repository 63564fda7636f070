// Saving the screen as a trace: the question over the screen, then the file.
#include "trace/trace_save.h"

#include "display/message_box.h"
#include "display/softkeys.h"
#include "runtime/device_state.h"
#include "storage/trace_file.h"
#include "storage/trace_folders.h"
#include "storage/trace_name.h"

void askSaveTrace() {
    // From here on drawing reaches only the framebuffer: the saved trace is the screen as
    // it was when "Save" was pressed, without this question.
    device.display.indexPlaneFrozen = 1;
    static const char* const kLines[] = {"Do you want", "to save file?"};
    drawMessageBox(194, 6, 2, kLines, "");
    drawSoftKeys("Yes", "", "", "No");
}

void saveTrace(const char* folder) {
    char path[512];
    // The instrument reports neither a name too long nor a failed write.
    if (traceName(folder, ".bmp", path, sizeof path)) writeTraceBitmap(path);
}

bool saveQuestionKeys(KeyCode code, uint8_t folder, void (*redraw)()) {
    if (!saveQuestionOpen(device.display)) return false;
    if (code == KeyF1) {
        // The trace is the screen redrawn without the question, taken from the index plane
        // that the question left as it was.
        redraw();
        device.display.indexPlaneFrozen = 0;
        saveTrace(traceFolderPath(folder));
    } else if (code == KeyF4) {
        device.display.indexPlaneFrozen = 0;
        redraw();
    }
    return true;
}
