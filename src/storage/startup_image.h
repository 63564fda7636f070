// The start-up image "serv/logo.bmp": 240 x 320 pixels of 24 bits, rows bottom-up.
#pragma once

#include <cstdint>

// "serv/logo.bmp" into the start-up image; 1, or 0.
int32_t loadStartupImage();
