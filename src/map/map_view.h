// The view over the map: where it is centred, how far it is zoomed, which way it is turned,
// and the mode-entry and mode-exit steps of the loaded tile.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

// Turns the map to the direction of travel and re-centres it when the position leaves the
// follow window. Run first by every screen that shows the map.
void updateHeadingAndFollow();
// Loads a tile when mapCentre lies outside the loaded one, then computes origin and visible
// area. False when the tile could not be loaded.
bool prepareMapView();
void zoomIn();
void zoomOut();
// KeyLeft, KeyRight, KeyDown or KeyUp moves the view 60 pixels in that screen direction.
void panMap(KeyCode key);
void centreOn(int32_t x, int32_t y);

// Power-on: centre (0, 0), zoom 1, heading north, track shown, no tile loaded.
void initMapAtPowerOn();
// Mode entry: zoom 1, track shown and emptied, auto-follow on, tile to be reloaded.
void resetMapForModeEntry();
// Leaving a mode drops the loaded objects.
void releaseMapObjects();
