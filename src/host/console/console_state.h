// What the console's questions tell of the running instrument: its state in words, and a
// hash of the screen that two shells showing the same frame share.
#pragma once

#include <cstdint>
#include <string>

// "power=on group=operation mode=scanner screen=measuring view=graph battery=80 pc=no": whether
// the instrument is on, the group, mode and screen by name (a view or display where the
// screen has several; "screen=start-up" alone while the start-up screen shows), the battery's charge and whether a PC is being served.
std::string instrumentState(uint8_t battery);
// FNV-1a of the frame's 240 x 320 pixels, each as its red, green and blue bytes, as sixteen
// hexadecimal digits.
std::string frameHash(const uint32_t* pixels);
