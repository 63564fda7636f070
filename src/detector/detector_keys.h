// Keys of the detector's measurement screens: Level, Signal and Graph, and the two questions.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

// ModeScreen 3: every code but 101, in the order of the common steps.
HandlerResult measurementKeys(KeyCode code);
HandlerResult levelScreenKeys(KeyCode code);
HandlerResult signalScreenKeys(KeyCode code);
HandlerResult graphScreenKeys(KeyCode code);

// The exit question and then the save question, when one is open: true when it took the
// code (`result` then holds the answer's result); `redraw` draws the screen afresh.
bool detectorQuestionKeys(KeyCode code, bool withSaveQuestion, void (*redraw)(),
                          HandlerResult& result);
