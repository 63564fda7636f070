// The mode menu's keys: the cursor, and KeyOk entering the chosen mode; closing what the
// modes open over their screens.
#pragma once

#include "runtime/key_codes.h"

HandlerResult modeMenuKeys(KeyCode code);

// Closes everything in the detector's, the work orders' and the scanner's tables of overlays,
// the drop-down flag that every mode's drop-down shares among them.
void closeModeOverlays();
