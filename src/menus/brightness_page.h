// The brightness page of the fourth top-level group.
#pragma once

#include "runtime/key_codes.h"

void drawBrightnessPage();
HandlerResult brightnessKeys(KeyCode code);
