// Power-on, the shut-down question and power-off.
#pragma once

#include "runtime/firmware_version.h"
#include "runtime/key_codes.h"

// Hands the PC link what it needs of the instrument (the reload command's action and what
// follows the end of a serving) and the record the release of the link's descriptors;
// power-on does this before the link listens.
void attachLinkToInstrument();
void powerOn();
HandlerResult powerKeys(KeyCode code);
void powerOff();
void drawStartupScreen();
void drawShutdownQuestion();
void drawSavingNotice();
