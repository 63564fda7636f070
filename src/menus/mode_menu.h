// The "Operation modes" menu: entering and leaving the three modes.
#pragma once

#include "runtime/key_codes.h"

void drawModeMenu();
HandlerResult modeMenuKeys(KeyCode code);
// Shared exit of every mode to the mode menu; result 4 stops the measurement tick.
HandlerResult leaveMode();
