// Event processing, result handling and the timer routine.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

// Routes the pending keys in arrival order until one returns a result: that result, 64 when
// keys were routed and all returned 0, 0 for an empty ring.
HandlerResult drainKeys();
// Processes one internal event, then the pending keys.
HandlerResult processEvent(KeyCode code);
// The host's reaction to a handler result: timers, or power-off.
void applyResult(HandlerResult result);

// A click on key `code`, as a shell delivers it: power-on while off, otherwise the
// key-press sequence.
void hostKey(KeyCode code);
// Expiry of host timer n (1, 2, 4, 5, 6 or 7). While a PC is served an expiry is held
// instead, a periodic one once however many periods pass.
void onTimer(int32_t n);
// Once no PC is served: the expiries held meanwhile, in their order. The link calls it when
// a serving ends (attachLinkToInstrument hands it over), so that no step of the instrument is lost
// to a PC.
void releaseHeldTimers();
