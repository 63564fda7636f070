/*
 * Filters a copy of the process environment, leaving environ itself unchanged.
 */
#include "display_environment.h"

extern char** environ;

std::vector<std::string> environmentWithoutDisplay() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The "=" in each prefix makes the whole name match, so DISPLAY_SIZE=1 would stay.
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            entry.rfind("SDL_VIDEODRIVER=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.emplace_back("SDL_VIDEODRIVER=x11");
    return env;
}
