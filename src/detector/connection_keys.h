// Keys and events of the detector's connection screen.
#pragma once

#include "runtime/key_codes.h"

// ModeScreen 2: the server connection's events until the work-order download completes.
HandlerResult connectionKeys(KeyCode code);
