// The test's own environment without a display, for programs that must find none.
#pragma once

#include <string>
#include <vector>

// Every variable but DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER, then SDL_VIDEODRIVER=x11: a
// window that gets as far as opening one says it cannot (exit 3).
std::vector<std::string> environmentWithoutDisplay();
