// What lies over a screen: the questions, boxes and drop-downs a mode can open over it, as
// the rows of one small table per mode, top first. The flags of the device record stay the
// state of each one (files, the PC link and the tests read them); a row only says how that
// state is asked, drawn, fed keys and closed.
#pragma once

#include <cstddef>
#include <span>

#include "runtime/key_codes.h"

struct Overlay {
    // Whether it is open over the screen shown now; reads the flags only.
    bool (*isOpen)();
    // Draws it over the screen; nullptr when the screen's own draw shows it, as a drop-down
    // or a box that belongs to the screen's picture.
    void (*draw)();
    // Takes a code while it is the top one open.
    HandlerResult (*keys)(KeyCode code);
    // Clears its flags without drawing.
    void (*close)();
    // A question takes every code until it is answered; a box or drop-down may let codes
    // through to its screen (the mode's Exit, the tick, a marker's keys).
    bool takesEveryKey;
};

// A mode's overlays, top first: the order keys reach them, the reverse of drawing order.
using OverlayTable = std::span<const Overlay>;

// The top open overlay, nullptr when the screen is uncovered.
const Overlay* topOverlay(OverlayTable table);
// The top open overlay that is drawn over the screen rather than by it.
const Overlay* topDrawnOverlay(OverlayTable table);
// Whether a redraw of the screen alone would wipe something open over it.
bool overlayDrawnOver(OverlayTable table);
// Feeds `code` to the top open overlay: false when none is open, else `result` holds its
// answer.
bool overlayKeys(OverlayTable table, KeyCode code, HandlerResult& result);
// Closes every overlay of the table, open or not.
void closeOverlays(OverlayTable table);
// Closes the boxes and drop-downs of the table (the rows that do not take every code), open
// or not; its questions stay for their answers.
void closeBoxes(OverlayTable table);
