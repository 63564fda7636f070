// What lies over the detector's measurement screens, top first: the exit question, the
// report question and the refusal of the map display, the save question, and the map
// display's close-leak drop-down.
#pragma once

#include "runtime/key_codes.h"
#include "runtime/overlays.h"

OverlayTable detectorOverlays();
// Feeds `code` to the top overlay open over the measurement screen shown now: false when
// none is open, else `result` holds its answer.
bool detectorOverlayKeys(KeyCode code, HandlerResult& result);
// Closes the boxes over the measurement screens, the map display's close-leak drop-down,
// and leaves the questions open: what the drive's route starting over closes.
void closeDetectorBoxes();
