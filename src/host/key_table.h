// The instrument's face as data: where each of the 23 keys sits in the window and where its
// pressed and released images go. Shared by every shell; no window system here.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

struct FacePoint {
    int32_t x;
    int32_t y;
};

struct FaceKey {
    KeyCode code;
    FacePoint centre;       // client coordinates, x to the right, y downwards
    FacePoint imageOffset;  // from the centre to the top-left corner of the key's images
};

// A click counts for a key when it lies closer than this to the key's centre.
inline constexpr int32_t kKeyHitRadius = 20;

// One row per key, in KeyCode order (row i is key i).
extern const FaceKey kFaceKeys[kKeyCount];

// The key under client point (x, y), or -1. Every key is tried in code order and the last one
// that matches wins.
int keyAtPoint(int32_t x, int32_t y);
