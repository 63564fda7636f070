// The Level screen: a row per band with its field strength in large digits, the noise
// figure and the channel; rows stand at fixed heights so a band that is off leaves a gap.
#include "detector/level_screen.h"

#include <string>

#include "detector/detector_screen.h"
#include "display/lines.h"
#include "display/menu_items.h"
#include "display/number.h"
#include "display/present_frame.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "workorders/connection_notices.h"

namespace {

// Baselines for bands 0 to 2, 89 pixels apart; everything else in a row is placed relative to its
// own.
constexpr int32_t kRowBase[3] = {233, 144, 55};
constexpr int32_t kNameCentreX = 56;
constexpr int32_t kLevelRightX = 199;
constexpr int32_t kBigDigitAdvance = 29;
// Caps the figure at two digits, the width the padding in drawBandRow allows for.
constexpr uint8_t kMaxNoiseShown = 99;
constexpr uint8_t kBufferFill = 23;

const char* const kChannelTypeText[3] = {"QAM ch.  ", "OFDM ch. ", "Pilot ch."};
constexpr uint8_t kChannelTypeColour[3] = {4, 7, 7};

// Needs a mode of 1 to 3, because mode - 1 indexes the channel type tables; drawLevelScreen checks
// this before calling.
void drawBandRow(int32_t b) {
    const DetectorState& d = device.detector;
    const int32_t t = kRowBase[b];
    const uint8_t mode = d.activeBandMode[b];
    drawCentredText(kNameCentreX, t + 22, 0, 1, kBandNames[b]);
    drawCentredText(kNameCentreX, t + 6, 0, 1, "band");
    const std::string channel = std::string(kChannelTypeText[mode - 1]) + detectorChannelName(b);
    drawText(84, t + 42, kChannelTypeColour[mode - 1], channel.c_str());

    char level[12];
    // The division drops the last digit: a field of 1234 shows as 123, whose three characters
    // start at x = 199 - 29 * 3 = 112, so the number stays right-aligned.
    formatInt(d.levelField[b] / 10, level);
    const auto chars = static_cast<int32_t>(std::char_traits<char>::length(level));
    drawBigText(kLevelRightX - kBigDigitAdvance * chars, t, 0, level);
    drawText(205, t - 6, 0, "\x01V/m");

    int32_t noise = d.noiseField[b] / 10;
    if (noise > kMaxNoiseShown) noise = kMaxNoiseShown;
    char digits[12];
    std::string text = "Noise:";
    // A blank stands in for the missing tens digit, so "Noise: 7" takes as many characters as
    // "Noise:12".
    if (noise < 10) text += ' ';
    text += formatInt(noise, digits);
    drawText(114, t - 18, 0, text.c_str());
}

bool anyOfdmOrPilot() {
    for (uint8_t mode : device.detector.activeBandMode) {
        if (mode == 2 || mode == 3) return true;
    }
    return false;
}

// The buffer gauge of the OFDM and pilot measurement: its filled part always ends at y 104.
void drawBufferGauge() {
    // The fill is fixed and does not follow bufferPercent: 52 of the frame's 230 pixels is about
    // 23 percent, which matches kBufferFill.
    fillRect(8, 52, 20, 104, 8);
    vline(8, 52, 282, 0);
    vline(20, 52, 282, 0);
    hline(52, 8, 20, 0);
    hline(282, 8, 20, 0);
    char digits[12];
    const std::string text = std::string(formatInt(device.detector.bufferPercent, digits)) + "~%";
    drawText(16 - textWidth(text.c_str()) / 2, 36, 0, text.c_str());
}

}  // namespace

namespace {

// Not part of the record: whether a redraw would repeat the frame shown, and nothing else.
bool tickFrameMarked = false;
uint32_t tickFramePresents = 0;

}  // namespace

void markLevelTickFrame() {
    tickFrameMarked = true;
    tickFramePresents = presentedFrames();
}

bool levelTickFrameShown() {
    const bool shown =
        tickFrameMarked && presentedFrames() == tickFramePresents + 1 && !anyOfdmOrPilot();
    tickFrameMarked = false;
    return shown;
}

void drawLevelScreen() {
    DetectorState& d = device.detector;
    drawScreenHead(modeTitle());
    drawIsmState(10, 288);
    if (device.gpsFix == 1) {
        drawText(190, 288, 5, "GPS-OK");
    } else {
        drawText(190, 288, 2, "GPS-NO");
    }
    drawDetectorStatusStrip(true);
    for (int32_t b = 0; b < 3; ++b) {
        // Other mode values are skipped here, which also keeps the table index in drawBandRow
        // within range.
        if (d.activeBandMode[b] >= 1 && d.activeBandMode[b] <= 3) drawBandRow(b);
    }
    // Signal and Graph are offered only with at least one QAM band; otherwise their key labels
    // stay blank.
    if (d.qamBandCount > 0) {
        drawSoftKeys("Signal", ismKeyText(), "Map", "Graph");
    } else {
        drawSoftKeys("", ismKeyText(), "Map", "");
    }
    // Must be set before the gauge is drawn, since drawBufferGauge prints it as the percentage.
    d.bufferPercent = kBufferFill;
    if (anyOfdmOrPilot()) drawBufferGauge();
    // Comes last so that nothing drawn here covers a notice.
    redrawPendingNotice();
}
