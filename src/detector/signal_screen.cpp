// The Signal screen: the selected band's correlation trace over delay, in dB, with the
// detection threshold, the verdict and a marker on the peak with its level and delay.
#include "detector/signal_screen.h"

#include <cmath>
#include <string>

#include "detector/detector_screen.h"
#include "display/arrow.h"
#include "display/line.h"
#include "display/lines.h"
#include "display/marker_symbol.h"
#include "display/menu_items.h"
#include "display/number.h"
#include "display/softkeys.h"
#include "display/text.h"
#include "runtime/device_state.h"
#include "workorders/connection_notices.h"

namespace {

// Builds the Signal screen in a fixed order: the axes first store the plot rectangle in the shared
// detector state, then the trace and the threshold turn decibels into rows through that rectangle,
// and the marker, header and soft keys follow. The trace reduces its samples to one maximum per
// pixel column. Threshold and peak data are looked up through the selected band in the detector
// state, not passed in.
constexpr int32_t kColumns = 200;
constexpr float kBucketFactor = 0.005f;
constexpr float kPercent = 0.01f;
constexpr double kLevelNone = -90;
constexpr double kTopDb = 10;  // the plot's top line
constexpr uint8_t kThresholdColour = 2;

DetectorState& det() {
    return device.detector;
}

void setPlotArea(int32_t left, int32_t bottom, int32_t right, int32_t top) {
    det().plotLeft = left;
    det().plotBottom = bottom;
    det().plotRight = right;
    det().plotTop = top;
}

// Height of a level in dB on the plot, kept inside it.
int32_t plotY(double db) {
    // The factor of a hundredth spreads 100 dB over the plot height. With rows 100 to 270 that is
    // 1.7 rows per dB: -35 dB lies 45 below the top, -76.5 truncates to -76, and the row is 194.
    const DetectorState& d = det();
    const double scaled = (db - kTopDb) * (d.plotTop - d.plotBottom) * double{kPercent};
    const double y = d.plotTop + std::trunc(scaled);
    // The negated comparison also catches NaN, which must not reach the integer cast.
    if (!(y >= d.plotBottom)) return d.plotBottom;
    if (y > d.plotTop) return d.plotTop;
    return static_cast<int32_t>(y);
}

}  // namespace

void drawSignalAxes() {
    setPlotArea(26, 100, 226, 270);
    for (int32_t x = 76; x <= 176; x += 50) vline(x, 100, 270, 10);
    for (int32_t y = 117; y <= 253; y += 17) hline(y, 26, 226, 10);
    for (int32_t i = 0; i <= 4; ++i) drawNumber(26 + 50 * i, 86, AlignCentre, 0, 0, 175 * i - 5);
    drawText(166, 72, 0, "Delay,\x01s");
    // Labels run from 10 down to -80 in steps of 17 rows per 10 dB, so they hold only while plotY
    // keeps its scale.
    for (int32_t i = 0; i <= 9; ++i) drawNumber(25, 262 - 17 * i, AlignRight, 0, 0, 10 - 10 * i);
    drawText(26, 271, 0, "Level,dBmV/m");
    vline(26, 100, 270, 0);
    vline(226, 100, 270, 0);
    hline(100, 26, 226, 0);
    hline(270, 26, 226, 0);
}

void drawTracePlot(int32_t n, const int32_t* samples, double calibration, uint8_t colour) {
    if (n < 1) return;
    const double step = n * double{kBucketFactor};
    int32_t y[kColumns];
    double edge = 0;
    int32_t first = 0;
    for (int32_t k = 0; k < kColumns; ++k) {
        edge += step;
        int32_t next = static_cast<int32_t>(edge);
        if (next > n) next = n;
        // With fewer than 200 samples a bucket can be empty; its column then repeats the sample at
        // first, or the last sample once first has reached n.
        int32_t m = samples[first < n ? first : n - 1];
        for (int32_t i = first + 1; i < next; ++i) {
            if (samples[i] > m) m = samples[i];
        }
        // The logarithm needs a positive maximum, so zero or less is drawn as -90 dB. A maximum of
        // 1000 adds 30 dB to the calibration.
        y[k] = plotY(m > 0 ? calibration + 10 * std::log10(m) : kLevelNone);
        first = next;
    }
    for (int32_t k = 1; k < kColumns; ++k) drawLine(26 + k - 1, y[k - 1], 26 + k, y[k], colour);
    const int32_t threshold = plotY(det().detectionThreshold[det().selectedBand]);
    dottedHline(threshold, det().plotLeft, det().plotRight, kThresholdColour);
}

void drawPeakMarker() {
    const DetectorState& d = det();
    const int32_t s = d.selectedBand;
    const int32_t xm = 26 + d.peakIndex[s] / (kTraceSamples / kColumns);
    const float factor = 170 * kPercent;
    // Repeats plotY's scale with rows 100 and 270 written out, so -35 dB gives 194 here too.
    int32_t ym =
        270 + static_cast<int32_t>(static_cast<float>(d.qamResult.levelDb[s] - 10) * factor);
    if (d.qamResult.bandState[s] != 2) {
        drawText(26, 72, 2, "No leakage");
        return;
    }
    drawText(26, 72, 5, "Leakage detected");
    if (ym < 100) ym = 100;
    if (ym > 270) ym = 270;
    drawMarkerSymbol(xm, ym);

    fillRect(154, 271, 194, 303, 1);
    drawText(124, 288, 0, "Mrk:");
    const uint16_t level = d.levelField[s];
    // The field counts tenths: 999 is shown as 99.9, while 1234 is divided down to 123.
    if (level < 1000) {
        drawNumber(190, 288, AlignRight, 0, 1, level);
    } else {
        drawNumber(190, 288, AlignRight, 0, 0, level / 10);
    }
    drawText(196, 288, 0, "\x01V/m");
    drawNumber(206, 272, AlignRight, 0, 3, d.bandDelay[s]);
    drawText(212, 272, 0, "\x01s");
}

void drawSignalScreen() {
    const DetectorState& d = det();
    const int32_t s = d.selectedBand < 3 ? d.selectedBand : 0;
    drawScreenHead(modeTitle());
    drawSignalAxes();
    drawTracePlot(kTraceSamples, d.bandTrace[s], d.qamCalibration[s], 4);
    drawPeakMarker();
    drawDetectorStatusStrip(false);
    const std::string header = std::string(kBandNames[s]) + " band: ch." + detectorChannelName(s);
    drawText(120 - textWidth(header.c_str()) / 2, 45, 0, header.c_str());
    if (d.qamBandCount != 1) {
        drawArrow(4, 52, 8, 15);
        drawArrow(236, 52, 8, 16);
    }
    drawSoftKeys("Level", ismKeyText(), "Graph", "Save");
    drawIsmState(d.plotLeft, d.plotTop + 18);
    // Stays last so that nothing drawn by this screen covers the notice.
    redrawPendingNotice();
}
