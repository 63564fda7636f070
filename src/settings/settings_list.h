// Keys of the settings list.
#pragma once

#include "runtime/key_codes.h"

HandlerResult settingsListKeys(KeyCode code);
