// What the detector's measurement screens share: band names and colours, the status strip,
// the exit question and the choice of screen by displayType.
#include "detector/detector_screen.h"

#include <cstdio>

#include "detector/leak_map_display.h"
#include "detector/level_history.h"
#include "detector/level_screen.h"
#include "detector/signal_screen.h"
#include "detector/status_strip.h"
#include "display/message_box.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "runtime/screen_states.h"

const char* const kBandNames[3] = {"AERO", "MID", "LTE"};
// Indexed by band 0..2 like kBandNames; LTE shares index 5 with kGreen.
const uint8_t kBandColours[3] = {4, 7, 5};

namespace {

constexpr uint8_t kGreen = 5;
constexpr uint8_t kRed = 2;
constexpr uint8_t kYellow = 6;

}  // namespace

const char* detectorChannelName(int32_t band) {
    // band must be 0..2; a channel number of kMaxChannels or more gives an empty name.
    const uint8_t channel = device.detector.activeBandChannel[band];
    return channel < kMaxChannels ? device.files.channelName[channel] : "";
}

void drawIsmState(int32_t x, int32_t y) {
    if (device.detector.ismOn == 1) {
        drawText(x, y, kGreen, "ISM-On");
    } else {
        drawText(x, y, kRed, "ISM-Off");
    }
}

// Names what the key will do, so it reads the opposite of drawIsmState.
const char* ismKeyText() {
    return device.detector.ismOn == 1 ? "ISM Off" : "ISM On";
}

void drawDetectorStatusStrip(bool withSignalIcon) {
    if (withSignalIcon) drawSignalIcon(220, 317);
    drawLteBox(68, 19);
    // The time is displayClock, which detectorPositionTick updates only when there are no QAM
    // bands; the date comes straight from the fix.
    drawTimeBox(0, 19, device.detector.displayClock);
    drawDateBox(155, 19, device.detector.fix.clock);
}

void drawDetectorScreen() {
    switch (device.displayType) {
        case DisplayLevel:
            drawLevelScreen();
            break;
        case DisplaySignal:
            drawSignalScreen();
            break;
        case DisplayMap:
            drawLeakMapDisplay();
            break;
        case DisplayGraph:
            drawLevelHistory();
            break;
        default:
            break;
    }
}

void drawExitQuestion() {
    char buffered[48];
    // At 40 percent this gives "~Buffer is active at 40~%~~"; even the longest 32-bit number needs
    // only 37 of the 48 bytes.
    std::snprintf(buffered, sizeof buffered, "~Buffer is active at %d~%%~~",
                  device.detector.bufferPercent);
    // From here detectorQuestionKeys takes every code it is given, so periodic redraws cannot
    // paint over the question until F1 or F4 clears the flag.
    device.detector.exitQuestionOpen = 1;
    static const char* const kQuestion[] = {"Exit from detector mode?"};
    if (device.detector.bufferPercent == 0) {
        drawMessageBox(194, kYellow, 1, kQuestion, "");
    } else {
        // Not static like kQuestion, because it points into this call's buffer.
        const char* const wait[] = {"Please wait!", buffered};
        drawMessageBox(230, kRed, 2, wait, "");
        drawMessageBox(180, kYellow, 1, kQuestion, "");
    }
    // The outer labels match the answers detectorQuestionKeys accepts: F1 leaves, F4 redraws the
    // screen.
    drawSoftKeys("Yes", "", "", "No");
}
