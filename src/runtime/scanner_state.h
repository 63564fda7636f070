// The Spectrum scanner's fields: span, marker, reference level, views and per-channel levels.
// The span and the reference level are settings (scanMinChannel, scanMaxChannel,
// scanRefLevel); the raw powers are the detector's trace 1, which shares its storage.
#pragma once

#include <cstdint>

#include "runtime/file_state.h"

inline constexpr int kMarkerCellWidth = 8;
inline constexpr int kMarkerCellHeight = 12;

struct ScannerState {
    double levelOffsetDb;              // 0 after program start, set by the calibration
    float level[kMaxChannels];         // dBmV
    float maxHoldLevel[kMaxChannels];  // highest level since max hold went on
    double scanThreshold;              // dBmV: above it a channel counts as active
    uint8_t scanMarker;                // marker channel and list-view cursor
    uint8_t scanMaxHold;               // 1 max hold on
    uint8_t scanView;                  // 0 graph view, 1 list view

    // The palette indices under the marker symbol, drawn back when the marker moves.
    uint8_t markerCell[kMarkerCellHeight][kMarkerCellWidth];
    int16_t markerCellX;  // left column of the saved cell
    int16_t markerCellY;  // bottom row of the saved cell
    uint8_t markerCellSaved;
};
