// The firmware version the start-up screen, the settings list and the Info page show.
#pragma once

inline constexpr const char* kVersionText = "LM~6.1.8";
