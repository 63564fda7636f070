// Keys and events of the detector's connection screen and measurement screens.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

// ModeScreen 2: the server connection's events until the work-order download completes.
HandlerResult connectionKeys(KeyCode code);
// ModeScreen 3: every code but 101, in the order of the common steps.
HandlerResult measurementKeys(KeyCode code);
// A step of the server connection: the notice it leaves pending, its flags (-1: unchanged)
// and the notice that shows it.
struct ConnectionStep {
    KeyCode code;
    uint8_t notice;
    int8_t lookingForSignal;
    int8_t serverNoResponse;
    void (*show)();
};
// The step of events 120 to 123, 110 and 111; nullptr for every other code.
const ConnectionStep* connectionStep(KeyCode code);
// Remembers the step's notice and flags.
void applyConnectionStep(const ConnectionStep& step);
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
