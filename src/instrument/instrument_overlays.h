// What lies over every mode's screen at once, above the mode's own table of overlays: the
// shut-down question alone.
#pragma once

#include "runtime/overlays.h"

OverlayTable instrumentOverlays();
// Whether something open over every mode holds the screens' internal events back.
bool instrumentCovered();
