// Settings page 5: automatic calibration, the manual coefficients behind the service access
// code, and the time of the last automatic calibration.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

// The code the manual page asks for when serv/access_code gives none.
inline constexpr const char* kDefaultAccessCode = "4682 ";
inline constexpr const char* kAccessCodePath = "serv/access_code";

void drawCalibrationPage();
HandlerResult calibrationKeys(KeyCode code);
void drawAutoCalibrationPage();
HandlerResult autoCalibrationKeys(KeyCode code);
void drawManualCalibrationPage();
HandlerResult manualCalibrationKeys(KeyCode code);
// The access-code question with its upper edge at `top`: one star per typed character.
void drawPasswordBox(int32_t top);
// Reads the service access code from serv/access_code (its first five characters up to a line
// end); without a usable file the built-in default applies.
void loadAccessCode();
