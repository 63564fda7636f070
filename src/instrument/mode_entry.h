// The mode menu's keys: the cursor, and KeyOk entering the chosen mode.
#pragma once

#include "runtime/key_codes.h"

HandlerResult modeMenuKeys(KeyCode code);
