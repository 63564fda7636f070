// Handing the finished frame to the shell.
#pragma once

#include <cstdint>

// Lays the low-battery notice over the frame while the instrument is on and the charge is
// below 25, and hands the frame to the shell.
void presentFrame();
// How many frames presentFrame has handed to the shell since the program started.
uint32_t presentedFrames();
