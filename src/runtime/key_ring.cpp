// The ten-slot ring of pending keys.
//
// Both positions start at -1; the ring is empty when they are equal. Because an equal pair
// means "empty", a push that would make the write position catch up with the read position
// would silently discard every pending key; such a push is dropped instead, so pending keys
// are never overwritten.
#include "runtime/key_ring.h"

#include "runtime/device_state.h"

namespace {

int8_t advance(int8_t pos) {
    return static_cast<int8_t>(pos >= kKeyRingSize - 1 ? 0 : pos + 1);
}

bool ringFull(const KeyRing& ring) {
    const int8_t next = advance(ring.writePos);
    if (next == ring.readPos) return true;
    // Nothing read yet: slot 0 is the oldest pending key once the write position has wrapped.
    return ring.readPos == -1 && ring.writePos == kKeyRingSize - 1;
}

}  // namespace

void pushKey(KeyCode code) {
    KeyRing& ring = device.keyRing;
    if (ringFull(ring)) return;
    ring.writePos = advance(ring.writePos);
    ring.codes[ring.writePos] = code;
}

void clearKeyRing() {
    device.keyRing.writePos = -1;
    device.keyRing.readPos = -1;
}

bool nextKey(KeyCode& code) {
    KeyRing& ring = device.keyRing;
    if (ring.readPos == ring.writePos) return false;
    ring.readPos = advance(ring.readPos);
    code = ring.codes[ring.readPos];
    return true;
}
