// The Graph screen: each band's level over the last 50 seconds, newest at the right edge,
// four pixels a second. QAM levels come from the track log, OFDM and pilot levels from the
// OFDM level history; each wraps at its own end.
#include "detector/level_history.h"

#include <string>

#include "detector/detector_screen.h"
#include "display/line.h"
#include "display/lines.h"
#include "display/menu_items.h"
#include "display/number.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "workorders/connection_notices.h"

namespace {

constexpr int32_t kSeconds = 50;
constexpr int32_t kPixelsPerSecond = 4;
constexpr float kPerDb = 0.016666668f;
constexpr int32_t kLegendY[3] = {58, 40, 22};
const char* const kLegendType[3] = {"QAM   ch.", "OFDM  ch.", "Pilot ch."};

int16_t levelAt(int32_t band, int32_t entry) {
    if (device.detector.activeBandMode[band] == 1) {
        return device.map.trackLog[entry].result.levelDb[band];
    }
    return device.detector.ofdmHistory[entry][band];
}

int32_t historyY(int16_t level, float scale) {
    const DetectorState& d = device.detector;
    const int32_t y = d.plotTop + static_cast<int32_t>(static_cast<float>(level) * scale);
    return y < d.plotBottom ? d.plotBottom : y;
}

// Only entries written since the log or history started are levels: before the first
// measured second there is nothing to draw, and a log that has not wrapped ends at entry 0.
void drawBandCurve(int32_t b, float scale) {
    const bool qam = device.detector.activeBandMode[b] == 1;
    const int32_t pos = qam ? device.map.trackPos : device.detector.ofdmHistoryPos;
    const bool wrapped = (qam ? device.map.trackWrapped : device.detector.ofdmHistoryWrapped) == 1;
    int32_t p = pos - 1;
    if (p < 0 || p >= kTrackLogEntries) {
        if (!wrapped) return;
        p = kTrackLogEntries - 1;
    }
    int32_t previous = historyY(levelAt(b, p), scale);
    for (int32_t j = 1; j <= kSeconds; ++j) {
        int32_t entry = p - j;
        if (entry < 0) {
            if (!wrapped) break;
            entry += kTrackLogEntries;
        }
        const int32_t y = historyY(levelAt(b, entry), scale);
        drawLine(226 - kPixelsPerSecond * (j - 1), previous, 226 - kPixelsPerSecond * j, y,
                 kBandColours[b]);
        previous = y;
    }
}

}  // namespace

void drawHistoryAxes() {
    DetectorState& d = device.detector;
    d.plotLeft = 26;
    d.plotBottom = 100;
    d.plotRight = 226;
    d.plotTop = 280;
    for (int32_t x = 66; x <= 186; x += 40) vline(x, 100, 280, 10);
    for (int32_t y = 130; y <= 280; y += 30) hline(y, 26, 226, 10);
    for (int32_t i = 0; i <= 5; ++i) drawNumber(26 + 40 * i, 86, AlignCentre, 0, 0, 10 * i - 50);
    drawText(178, 72, 0, "Time,s");
    for (int32_t i = 0; i <= 5; ++i) drawNumber(25, 272 - 30 * i, AlignRight, 0, 0, -10 * i);
    drawText(26, 281, 0, "Level,dBmV/m");
    vline(26, 100, 280, 0);
    vline(226, 100, 280, 0);
    hline(100, 26, 226, 0);
    hline(280, 26, 226, 0);
}

void drawLevelHistory() {
    const DetectorState& d = device.detector;
    drawScreenHead(modeTitle());
    drawHistoryAxes();
    drawSoftKeys("Level", "Signal", "Map", "Save");
    const float scale = static_cast<float>(d.plotTop - d.plotBottom) * kPerDb;
    for (int32_t b = 0; b < 3; ++b) {
        if (d.activeBandMode[b] != 0) drawBandCurve(b, scale);
    }
    for (int32_t b = 0; b < 3; ++b) {
        const uint8_t mode = d.activeBandMode[b];
        if (mode < 1 || mode > 3) continue;
        const std::string legend = std::string(kBandNames[b]) + (b != 0 ? " " : "") + "~~band:~~~" +
                                   kLegendType[mode - 1] + detectorChannelName(b);
        drawText(2, kLegendY[b], kBandColours[b], legend.c_str());
    }
    redrawPendingNotice();
}
