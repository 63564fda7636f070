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

// The window's client area, the face picture's place in it and the screen opening where the
// framebuffer is shown one pixel per pixel, all in client coordinates.
inline constexpr int32_t kClientWidth = 615;
inline constexpr int32_t kClientHeight = 1000;
inline constexpr FacePoint kFaceImageOrigin = {0, -160};  // its first 160 rows lie above
inline constexpr int32_t kFaceImageWidth = kClientWidth;
inline constexpr int32_t kFaceImageHeight = kClientHeight + 160;
inline constexpr FacePoint kScreenOrigin = {185, 72};

// The About box the window draws itself where the system cannot show one: its size, its place
// and its OK button, relative to the box's top-left corner.
inline constexpr int32_t kAboutBoxWidth = 300;
inline constexpr int32_t kAboutBoxHeight = 150;
inline constexpr FacePoint kAboutBoxOrigin = {(kClientWidth - kAboutBoxWidth) / 2, 160};
inline constexpr FacePoint kAboutOkOrigin = {110, 110};
inline constexpr FacePoint kAboutOkSize = {80, 28};

// A click counts for a key when it lies closer than this to the key's centre.
inline constexpr int32_t kKeyHitRadius = 20;

// One row per key, in KeyCode order (row i is key i).
extern const FaceKey kFaceKeys[kKeyCount];

// The key under client point (x, y), or -1. Every key is tried in code order and the last one
// that matches wins.
int keyAtPoint(int32_t x, int32_t y);
// The same hit test over any table of `count` keys: the code of the last row that matches.
int keyAtPoint(const FaceKey* keys, int count, int32_t x, int32_t y);
