#include "host/window/input_wait.h"

#include <poll.h>

#include <algorithm>

#include "link/link_poll.h"
#include "runtime/device_state.h"

namespace {

// While a PC connection is served the link is polled at least this often, and whenever its
// socket has something to read.
constexpr int64_t kLinkPollMs = 10;

}  // namespace

void waitForInput(int64_t waitMs, bool serveLink,
                  const std::function<void(const SDL_Event&)>& handle) {
    SDL_Event event;
    if (device.linkState == 0 || !serveLink) {
        const int got = waitMs < 0 ? SDL_WaitEvent(&event)
                                   : SDL_WaitEventTimeout(&event, static_cast<int>(waitMs));
        if (got != 0) handle(event);
        return;
    }
    const int64_t slice = waitMs < 0 ? kLinkPollMs : std::min(waitMs, kLinkPollMs);
    const int fd = linkPollFd();
    if (fd >= 0) {
        pollfd watch{fd, POLLIN, 0};
        poll(&watch, 1, static_cast<int>(slice));
    } else if (SDL_WaitEventTimeout(&event, static_cast<int>(slice)) != 0) {
        handle(event);
    }
    pollLink();
}
