/*
 * Composes the start-up picture on one canvas, y upwards: a bar spectrum at the bottom, the
 * lettering above it and the cable emblem highest. The heights are fixed numbers, so moving one
 * part means checking its neighbours.
 */
#include "logo.h"

#include <cmath>

#include "block_font.h"

namespace {

constexpr Rgb kBackground = {240, 243, 248};
constexpr Rgb kInk = {26, 46, 86};      // the name
constexpr Rgb kSlate = {92, 106, 130};  // the tagline
constexpr Rgb kCable = {48, 62, 86};
constexpr Rgb kCableShine = {104, 122, 150};
constexpr Rgb kLeak = {226, 62, 44};
constexpr Rgb kFooter = {24, 42, 74};
constexpr Rgb kBar = {70, 178, 186};
constexpr Rgb kBarPeak = {238, 128, 52};

// The arcs fade from the leak's red to amber as they spread.
constexpr Rgb kArcColours[] = {{230, 76, 48}, {236, 108, 50}, {242, 142, 52}, {246, 176, 64}};

constexpr int kCableY = 234;  // centre line of the cable
constexpr int kLeakX = 120;

void paintEmblem(Canvas& canvas) {
    for (int i = 0; i < 4; ++i) {
        double radius = 20 + 14 * i;
        fillArc(canvas, kLeakX, kCableY, radius - 3, radius + 3, 38, 142, kArcColours[i]);
    }
    fillRoundedRect(canvas, 26, kCableY - 6, 214, kCableY + 5, 5.5, kCable);
    fillRoundedRect(canvas, 32, kCableY + 1, 208, kCableY + 2, 0.5, kCableShine);
    // Cuts the cable back to radius 9, leaving a ring 2.5 wide round the leak's 6.5, so it must
    // follow the cable and precede the leak. Its lowest point, 234 - 9 = 225, stays above the rows
    // up to 215 that the version text needs.
    fillDisk(canvas, kLeakX, kCableY, 9, kBackground);
    fillDisk(canvas, kLeakX, kCableY, 6.5, kLeak);
}

void paintName(Canvas& canvas) {
    const char* name = "LUMETRA";
    // Measured with the same scale and spacing as drawn, or the centring would be off.
    int width = blockTextWidth(name, 5, 5);
    drawBlockText(canvas, (kCanvasWidth - width) / 2, 138, name, 5, 5, kInk);
    fillRoundedRect(canvas, 84, 124, 156, 127, 1.5, kBarPeak);
    const char* tagline = "CABLE LEAKAGE DETECTOR";
    width = blockTextWidth(tagline, 1, 2);
    drawBlockText(canvas, (kCanvasWidth - width) / 2, 104, tagline, 1, 2, kSlate);
}

// A spectrum in the footer, with one channel standing out, as the scanner shows a carrier.
void paintFooter(Canvas& canvas) {
    fillRect(canvas, 0, 0, kCanvasWidth - 1, 71, kFooter);
    constexpr int kBars = 25;
    constexpr int kPitch = 8;
    // No gap of 3 follows the last bar, so 25 * 8 - 3 = 197 columns are centred.
    int left = (kCanvasWidth - (kBars * kPitch - 3)) / 2;
    for (int i = 0; i < kBars; ++i) {
        // Stays within 0..1, so ordinary bars are 10 to 36 high and the peak's 48 stands clear.
        // Bar 0 gets about 0.668 and height 27.
        double ripple = 0.5 + 0.3 * std::sin(i * 0.9) + 0.2 * std::sin(i * 2.3 + 1.0);
        int height = 10 + static_cast<int>(26 * ripple);
        bool peak = i == 17;
        if (peak) height = 48;
        int x = left + i * kPitch;
        fillRoundedRect(canvas, x, 12, x + 5, 12 + height, 1.5, peak ? kBarPeak : kBar);
    }
}

}  // namespace

Canvas paintLogo() {
    Canvas canvas = makeCanvas(kBackground);
    paintFooter(canvas);
    paintName(canvas);
    paintEmblem(canvas);
    return canvas;
}
