// The pictures the desktop window shows: the instrument's face, each key held down and
// released, the window's icon, its right-click menu with the Battery and Network submenus,
// and its own About box.
#pragma once

#include <string>

#include "face_view.h"

// Paints the face into `view`: the case and every key, key `pressedKey` held down (-1: none).
void paintInstrument(FaceView& view, int pressedKey);

// Writes bmp/lumetra.bmp, bmp/<KeyName>.bmp (held down) and bmp/<KeyName>0.bmp (released) for
// every key, bmp/icon.bmp, bmp/menu.bmp, bmp/menu_battery.bmp, bmp/menu_network.bmp and
// bmp/about_box.bmp into `store`.
bool writeFaceImages(const std::string& store);
