// Settings page 3: what the detector listens to in each of its bands AERO, MID and LTE.
#pragma once

#include "runtime/key_codes.h"

void drawDetectorSettingsPage();
HandlerResult detectorSettingsKeys(KeyCode code);
