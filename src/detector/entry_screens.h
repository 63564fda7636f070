// The Leakage detector's entry screens: the server question (ModeScreen 0) and the GPS wait
// (ModeScreen 1).
#pragma once

#include "runtime/key_codes.h"

void drawServerQuestion();
void drawGpsWait();

HandlerResult serverQuestionKeys(KeyCode code);
HandlerResult gpsWaitKeys(KeyCode code);
