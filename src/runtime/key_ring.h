// The ten-slot ring of pending keys (the ring itself lives in the device record).
#pragma once

#include "runtime/key_codes.h"

// Stores a key behind the pending ones; a push into a full ring is dropped.
void pushKey(KeyCode code);
// Empties the key ring (both positions back to -1).
void clearKeyRing();
// Takes the oldest pending key; false when the ring is empty.
bool nextKey(KeyCode& code);
