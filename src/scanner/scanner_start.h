// The Spectrum scanner's start screen (ModeScreen 0).
#pragma once

#include "runtime/key_codes.h"

void drawScannerStart();
// Event 104 opens the graph view; everything else is ignored.
HandlerResult scannerStartKeys(KeyCode code);
