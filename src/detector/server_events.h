// The server connection's events (120 to 123, 110 and 111) and the notices they leave.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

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
