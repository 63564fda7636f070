// Settings page 4: the television standard (and with it the channel plan) and the LTE options.
#pragma once

#include "runtime/key_codes.h"

void drawMeasurementPage();
HandlerResult measurementSettingsKeys(KeyCode code);
