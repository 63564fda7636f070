// The screen-state machine: routes every code to the current screen's handler.
#pragma once

#include "runtime/key_codes.h"

HandlerResult dispatchKey(KeyCode code);
HandlerResult dispatchInternal(KeyCode code);
