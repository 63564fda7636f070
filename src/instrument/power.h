// Power-on and power-off; the shut-down question between them is in shutdown_question.h.
#pragma once

#include "runtime/firmware_version.h"

// Hands the PC link what it needs of the instrument (the reload command's action and what
// follows the end of a serving) and the record the release of the link's descriptors;
// power-on does this before the link listens.
void attachLinkToInstrument();
void powerOn();
void powerOff();
void drawStartupScreen();
