// The shut-down question. Its notice frame covers the whole screen, and what lay under it
// cannot be drawn again: a mode's screen with what its table of overlays had open, a start
// screen or an error screen that draws nothing on a redraw, readings the question holds
// frozen (no internal event reaches a screen while it is open). So the frame it covered is
// the question's own drawing state: opening keeps it, "No" puts it back.
#include "instrument/shutdown_question.h"

#include <cstring>

#include "display/battery.h"
#include "display/framebuffer.h"
#include "display/message_box.h"
#include "display/present_frame.h"
#include "display/softkeys.h"
#include "display/title.h"
#include "runtime/device_state.h"
#include "storage/settings_file.h"

namespace {

// Both screens are the common frame with an empty title and a yellow box.
void drawNoticeFrame(int32_t top, int32_t lineCount, const char* const* lines, const char* t1,
                     const char* t4) {
    clearScreen();
    drawBatterySymbol();
    drawTitle("");
    drawMessageBox(top, 6, lineCount, lines, "");
    drawSoftKeys(t1, "", "", t4);
}

void keepBackdrop() {
    std::memcpy(device.questionBackdrop, device.display.framebuffer,
                sizeof device.questionBackdrop);
    std::memcpy(device.questionBackdropIndex, device.display.indexPlane,
                sizeof device.questionBackdropIndex);
}

void restoreBackdrop() {
    std::memcpy(device.display.framebuffer, device.questionBackdrop,
                sizeof device.questionBackdrop);
    std::memcpy(device.display.indexPlane, device.questionBackdropIndex,
                sizeof device.questionBackdropIndex);
}

}  // namespace

void openShutdownQuestion() {
    if (shutdownQuestionOpen()) return;
    device.shutdownPromptActive = 1;
    device.savedFkeyMenuEnabled = device.fkeyMenuEnabled;
    device.fkeyMenuEnabled = 0;
    keepBackdrop();
}

bool shutdownQuestionOpen() {
    return device.shutdownPromptActive == 1;
}

HandlerResult shutdownQuestionKeys(KeyCode code) {
    switch (code) {
        case KeyF1:  // "Yes"
            closeShutdownQuestion();
            writeSettings();
            drawSavingNotice();
            presentFrame();
            return ResultPowerOff;
        case KeyF4:  // "No": back to the screen shown before, with its F-key state
            closeShutdownQuestion();
            device.fkeyMenuEnabled = device.savedFkeyMenuEnabled;
            // Screens that draw nothing on the redraw (a start screen, an open question)
            // would otherwise go on showing the shut-down question.
            restoreBackdrop();
            return EventRedraw;
        default:
            drawShutdownQuestion();
            return ResultNone;
    }
}

void closeShutdownQuestion() {
    device.shutdownPromptActive = 0;
}

void drawShutdownQuestion() {
    static const char* const kLines[] = {"Do you want", "to shut down?"};
    drawNoticeFrame(200, 2, kLines, "Yes", "No");
}

void drawSavingNotice() {
    static const char* const kLines[] = {"Save current settings"};
    drawNoticeFrame(190, 1, kLines, "", "");
}
