#include "host/headless/headless_shell.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "host/key_table.h"
#include "instrument/events.h"
#include "link/link_poll.h"
#include "runtime/device_state.h"
#include "runtime/display_state.h"

namespace {

constexpr int64_t kLinkPollMs = 10;

// Sleeps until `wake`, or until the PC link's socket or one of the real-time input's becomes
// ready. True when the link's socket is readable.
bool waitForInputs(std::chrono::steady_clock::time_point wake, const RealTimeInput* input) {
    std::vector<pollfd> watch;
    const int fd = linkPollFd();
    if (fd >= 0) watch.push_back({fd, POLLIN, 0});
    if (input != nullptr) input->addPollFds(watch);
    if (watch.empty()) {
        std::this_thread::sleep_until(wake);
        return false;
    }
    const auto left = wake - std::chrono::steady_clock::now();
    const int64_t ns =
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
    const timespec timeout{static_cast<time_t>(ns / 1000000000),
                           static_cast<long>(ns % 1000000000)};
    return ppoll(watch.data(), watch.size(), &timeout, nullptr) > 0 && fd >= 0 &&
           (watch[0].revents & POLLIN) != 0;
}

}  // namespace

HeadlessShell::HeadlessShell(int64_t clockStartSeconds)
    : HeadlessShell(clockStartSeconds, Inputs{hostKey, onTimer}) {}

HeadlessShell::HeadlessShell(int64_t clockStartSeconds, Inputs inputs)
    : clockStartSeconds_(clockStartSeconds),
      inputs_(std::move(inputs)),
      controls_(*this, timers_, [this] {
          // Shell time never runs backwards, so whole seconds are a plain division.
          return clockStartSeconds_ + timers_.now() / 1000;
      }) {}

void HeadlessShell::expire(int32_t n) {
    if (!controls_.takeExpiry(n)) inputs_.timer(n);
}

void HeadlessShell::present(const uint32_t* pixels) {
    shown_ = pixels;
    if (frameLog_ != nullptr) frameLog_->frame(timers_.now(), pixels);
}

void HeadlessShell::startTimer(int32_t n, int32_t periodMs) {
    timers_.start(n, periodMs);
}

void HeadlessShell::stopTimer(int32_t n) {
    timers_.stop(n);
}

UtcTime HeadlessShell::utcNow() {
    return controls_.utcNow();
}

void HeadlessShell::pressKey(KeyCode code) {
    inputs_.key(code);
}

void HeadlessShell::click(int32_t x, int32_t y) {
    const int key = keyAtPoint(x, y);
    if (key >= 0) inputs_.key(static_cast<KeyCode>(key));
}

void HeadlessShell::wait(int64_t ms) {
    // Virtual time serves no PC: one that connects meanwhile waits for the next serve.
    holdNewConnections(true);
    timers_.advanceTo(timers_.now() + ms, [this](int32_t n) { expire(n); });
    holdNewConnections(false);
}

void HeadlessShell::serve(int64_t ms) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    const Clock::time_point wallStart = Clock::now();
    const int64_t shellStart = timers_.now();
    const int64_t shellEnd = shellStart + ms;
    for (;;) {
        // Wait for the next expiry or the end, whichever comes first, and meanwhile for the
        // PC link; while a PC is served the link is polled at least every 10 ms, and the end
        // waits until the PC has left.
        const bool serving = device.linkState != 0;
        const int64_t next = timers_.nextDue().value_or(shellEnd);
        const int64_t target = serving ? next : std::min(next, shellEnd);
        Clock::time_point wake = wallStart + milliseconds(target - shellStart);
        if (serving) wake = std::min(wake, Clock::now() + milliseconds(kLinkPollMs));
        if (input_ != nullptr && input_->moreReady()) wake = Clock::now();
        if (waitForInputs(wake, input_) || serving) pollLink();
        // Fire what is due by now. An expiry that ran long makes the following ones fire
        // late, still in their order. Time runs past the end only while a PC holds it.
        const auto elapsed =
            std::chrono::duration_cast<milliseconds>(Clock::now() - wallStart).count();
        const bool stillServing = device.linkState != 0;
        const int64_t reached =
            stillServing ? shellStart + elapsed : std::min<int64_t>(shellStart + elapsed, shellEnd);
        timers_.advanceTo(reached, [this](int32_t n) { expire(n); });
        // What the console asks comes after the expiries due by now, as a click would.
        if (input_ != nullptr) input_->serveReady();
        if (endRequested()) break;
        if (reached >= shellEnd && device.linkState == 0) break;
    }
}

const uint32_t* HeadlessShell::shownFrame() const {
    return shown_ != nullptr ? shown_ : device.display.framebuffer;
}
