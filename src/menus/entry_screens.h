// The first screens of the modes: the detector's server question and GPS wait, the
// connecting notice, the scanner's start screen and the work-order question.
#pragma once

#include "runtime/key_codes.h"

void drawServerQuestion();
void drawGpsWait();
void drawConnectingNotice();
void drawScannerStart();
void drawWorkOrderQuestion();

HandlerResult serverQuestionKeys(KeyCode code);
HandlerResult gpsWaitKeys(KeyCode code);

// Name of the server chosen in the connection settings; "" when the index has no server.
const char* selectedServerName();
