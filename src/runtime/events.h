// The key ring, event processing, result handling and the timer routine.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

void pushKey(KeyCode code);
HandlerResult drainKeys();
// Empties the key ring (both positions back to -1).
void clearKeyRing();
// Processes one internal event, then the pending keys.
HandlerResult processEvent(KeyCode code);
// The host's reaction to a handler result: timers, or power-off.
void applyResult(HandlerResult result);
// Lays the low-battery notice over the frame when needed and hands the frame to the shell.
void presentFrame();

// A click on key `code`, as a shell delivers it: power-on while off, otherwise the
// key-press sequence.
void hostKey(KeyCode code);
// Expiry of host timer n (1, 2, 4, 5, 6 or 7). While a PC is served an expiry is held
// instead, a periodic one once however many periods pass.
void onTimer(int32_t n);
// Once no PC is served: the expiries held meanwhile, in their order. The link calls it when
// a serving ends, so that no step of the instrument is lost to a PC.
void releaseHeldTimers();
