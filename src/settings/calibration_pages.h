// Settings page 5: automatic calibration, the manual coefficients behind the service access
// code, and the time of the last automatic calibration.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

void drawCalibrationPage();
HandlerResult calibrationKeys(KeyCode code);
void drawAutoCalibrationPage();
HandlerResult autoCalibrationKeys(KeyCode code);
void drawManualCalibrationPage();
HandlerResult manualCalibrationKeys(KeyCode code);
// The access-code question with its upper edge at `top`: one star per typed character.
void drawPasswordBox(int32_t top);
