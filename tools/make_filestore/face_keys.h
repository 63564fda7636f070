// The 23 keys as the face shows them: shape, colour and label of each, released or held.
#pragma once

#include "face_view.h"

// Paints every key; key `pressedKey` (-1: none) darker and one pixel lower and to the right,
// without its shadow, as a key held down looks.
void paintKeys(FaceView& view, int pressedKey);
