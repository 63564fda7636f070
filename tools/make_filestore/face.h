// The pictures the desktop window shows: the instrument's face, each key held down and
// released, the window's icon and its right-click menu.
#pragma once

#include <string>

#include "face_view.h"

// Paints the face into `view`: the case and every key, key `pressedKey` held down (-1: none).
void paintInstrument(FaceView& view, int pressedKey);

// Writes bmp/lumetra.bmp, bmp/<KeyName>.bmp (held down) and bmp/<KeyName>0.bmp (released) for
// every key, bmp/icon.bmp, the menu items' bmp/menu_*.bmp and bmp/about_box.bmp into `store`.
bool writeFaceImages(const std::string& store);
