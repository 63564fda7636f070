// Saving the screen as a trace: the question over the screen, then the file.
#include "display/widgets.h"
#include "runtime/device_state.h"
#include "storage/trace_file.h"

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
