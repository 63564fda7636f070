// Keys and events of the detector's connection screen and measurement screens.
#pragma once

#include "runtime/key_codes.h"

// ModeScreen 2: the server connection's events until the work-order download completes.
HandlerResult connectionKeys(KeyCode code);
// ModeScreen 3: every code but 101, in the order of the common steps.
HandlerResult measurementKeys(KeyCode code);
// 0 when `code` was a server connection event and has been handled, 1 otherwise.
int32_t serverEvent(KeyCode code);

HandlerResult levelScreenKeys(KeyCode code);
HandlerResult signalScreenKeys(KeyCode code);
HandlerResult graphScreenKeys(KeyCode code);
HandlerResult mapDisplayKeys(KeyCode code);

// The exit question and then the save question, when one is open: true when it took the
// code (`result` then holds the answer's result); `redraw` draws the screen afresh.
bool detectorQuestionKeys(KeyCode code, bool withSaveQuestion, void (*redraw)(),
                          HandlerResult& result);
