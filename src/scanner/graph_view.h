// The Spectrum scanner's graph view: bars over frequency inside a 200 x 180 frame.
#pragma once

#include <cstdint>

// The plot frame; 3.6 pixels per dB, so the frame spans 50 dB.
inline constexpr int32_t kPlotLeft = 26;
inline constexpr int32_t kPlotRight = 226;
inline constexpr int32_t kPlotBottom = 105;
inline constexpr int32_t kPlotTop = 285;
inline constexpr double kPixelsPerDb = 3.6;

// dBmV at the top of the graph: -10 for reference index 0, 10 dB higher per step.
int32_t graphTopDb();
// Column of a channel: its frequency's place within the span, held inside the frame. A span
// whose ends share a frequency puts every channel at the frame's left edge.
int32_t channelColumn(int channel);
// Row of a level (lifted by `lift` pixels before the limit), held inside the frame.
int32_t levelRow(double levelDb, int32_t lift = 0);

void drawGraphScreen();
// The view scanView selects: this graph or the list view.
void drawScannerView();
