// The window's wait between turns of its loop: for its events, and while a PC connection is
// served for the PC link's socket as well.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

// Waits until a window event arrives or `waitMs` have passed (-1: until an event), handing an
// event that came to `handle`. With `serveLink` while a PC is served, it waits on the link's
// socket too, at most the link's poll interval, and then serves what arrived; window events
// wait in SDL's queue meanwhile.
void waitForInput(int64_t waitMs, bool serveLink,
                  const std::function<void(const SDL_Event&)>& handle);
