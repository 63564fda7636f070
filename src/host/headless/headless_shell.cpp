#include "host/headless/headless_shell.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "display/display_state.h"
#include "host/utc_clock.h"
#include "host/key_table.h"
#include "runtime/device_state.h"
#include "runtime/events.h"

HeadlessShell::HeadlessShell(int64_t clockStartSeconds)
    : HeadlessShell(clockStartSeconds, Inputs{hostKey, onTimer}) {}

HeadlessShell::HeadlessShell(int64_t clockStartSeconds, Inputs inputs)
    : clockStartSeconds_(clockStartSeconds), inputs_(std::move(inputs)) {}

void HeadlessShell::present(const uint32_t* pixels) {
    lastFrame_.assign(pixels, pixels + kScreenPixels);
}

void HeadlessShell::startTimer(int32_t n, int32_t periodMs) {
    timers_.start(n, periodMs);
}

void HeadlessShell::stopTimer(int32_t n) {
    timers_.stop(n);
}

UtcTime HeadlessShell::utcNow() {
    // Shell time never runs backwards, so whole seconds are a plain division.
    return utcFromSeconds(clockStartSeconds_ + timers_.now() / 1000);
}

void HeadlessShell::pressKey(KeyCode code) {
    inputs_.key(code);
}

void HeadlessShell::click(int32_t x, int32_t y) {
    const int key = keyAtPoint(x, y);
    if (key >= 0) inputs_.key(static_cast<KeyCode>(key));
}

void HeadlessShell::wait(int64_t ms) {
    timers_.advanceTo(timers_.now() + ms, inputs_.timer);
}

void HeadlessShell::serve(int64_t ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point wallStart = Clock::now();
    const int64_t shellStart = timers_.now();
    const int64_t shellEnd = shellStart + ms;
    for (;;) {
        // Sleep until the next expiry or the end, whichever comes first, then fire what is due.
        // An expiry that ran long makes the following ones fire late, still in their order.
        const int64_t target = std::min(timers_.nextDue().value_or(shellEnd), shellEnd);
        std::this_thread::sleep_until(wallStart + std::chrono::milliseconds(target - shellStart));
        timers_.advanceTo(target, inputs_.timer);
        if (target >= shellEnd) break;
    }
}

const uint32_t* HeadlessShell::shownFrame() const {
    return lastFrame_.empty() ? device.display.framebuffer : lastFrame_.data();
}
