// Keys of the detector's map display (displayType 3).
#pragma once

#include "runtime/key_codes.h"

HandlerResult mapDisplayKeys(KeyCode code);
