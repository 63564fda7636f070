// Power-on, the shut-down question and power-off.
#pragma once

#include "runtime/firmware_version.h"
#include "runtime/key_codes.h"

void powerOn();
HandlerResult powerKeys(KeyCode code);
void powerOff();
void drawStartupScreen();
void drawShutdownQuestion();
void drawSavingNotice();
