// Power-on, the shut-down question and power-off.
#pragma once

#include "runtime/key_codes.h"

inline constexpr const char* kVersionText = "LM~6.1.8";

void powerOn();
HandlerResult powerKeys(KeyCode code);
void powerOff();
void drawStartupScreen();
void drawShutdownQuestion();
void drawSavingNotice();
