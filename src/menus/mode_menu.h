// The "Operation modes" menu as drawn, and the way back to it from a mode.
#pragma once

#include "runtime/key_codes.h"

void drawModeMenu();
// Shared exit of every mode to the mode menu; result 4 stops the measurement tick.
HandlerResult leaveMode();
