// The Work order mode's keys: the download question, the connection and the screen.
#pragma once

#include "runtime/key_codes.h"

// ModeScreen 0: "Download" / "work order list?".
HandlerResult workOrderQuestionKeys(KeyCode code);
// ModeScreen 2: the connection steps and the end of the download.
HandlerResult workOrderConnectionKeys(KeyCode code);
// ModeScreen 3: the work-order screen.
HandlerResult workOrderScreenKeys(KeyCode code);
