#include "host/session.h"

#include <utility>

#include "instrument/events.h"
#include "link/link_socket.h"
#include "runtime/device_state.h"
#include "runtime/display_state.h"

namespace {

// The firmware numbers its timers below this.
constexpr int32_t kFirmwareTimers = 32;

}  // namespace

Session::Session(std::function<int64_t()> ownClock, Hooks hooks)
    : hooks_(std::move(hooks)), controls_(*this, timers_, std::move(ownClock)) {
    // Every control the shell gives goes into a recording as its script line.
    controls_.setListener([this](const std::string& line) { recordControl(line); });
}

void Session::present(const uint32_t* pixels) {
    if (hooks_.present) hooks_.present(pixels);
}

void Session::startTimer(int32_t n, int32_t periodMs) {
    timers_.start(n, periodMs);
    if (hooks_.timersChanged) hooks_.timersChanged();
}

void Session::stopTimer(int32_t n) {
    timers_.stop(n);
    if (hooks_.timersChanged) hooks_.timersChanged();
}

UtcTime Session::utcNow() {
    return controls_.utcNow();
}

void Session::advanceTo(int64_t until, const std::function<void()>& afterEach) {
    timers_.advanceTo(until, [this, &afterEach](int32_t n) {
        expire(n);
        if (afterEach) afterEach();
    });
}

void Session::expire(int32_t n) {
    if (!controls_.takeExpiry(n)) onTimer(n);
}

void Session::pressKey(KeyCode key) {
    std::string error;
    if (recording_.isOpen() && !recording_.key(timers_.now(), key, error)) sayStopped(error);
    hostKey(key);
}

bool Session::recordFromHere(const std::string& path, std::string& error) {
    return beginRecording(recording_, path, controls_.clockSeconds(), timers_.now(), error);
}

bool Session::recordAfresh(const PathChooser& choosePath) {
    const int64_t clock = controls_.clockSeconds();
    restartInstrument();
    std::string error;
    const std::string path = choosePath(error);
    if (path.empty()) {
        say("cannot start a recording: " + error);
        return false;
    }
    // The clock goes on from where it stood, now counted on shell time as the replay will
    // (set before the recording opens, so it is no line of it).
    controls_.setClock(clock);
    if (!beginRecording(recording_, path, clock, timers_.now(), error)) {
        say(error);
        return false;
    }
    say("recording into " + path);
    return true;
}

bool Session::stopRecording() {
    std::string error;
    const std::string path = recording_.path();
    if (!recording_.close(timers_.now(), error)) {
        say(error);
        return false;
    }
    say("recording saved to " + path);
    return true;
}

void Session::recordShot(const std::string& path) {
    std::string error;
    if (recording_.isOpen() && !recording_.shot(timers_.now(), path, error)) sayStopped(error);
}

void Session::noteServedPc() {
    if (device.linkState == 0) {
        pcNoted_ = false;
        return;
    }
    if (pcNoted_ || !recording_.isOpen()) return;
    pcNoted_ = true;
    std::string error;
    if (!recording_.comment("a PC is served from here on; what it does is not recorded, so a "
                            "replay may go another way",
                            error)) {
        sayStopped(error);
    }
}

void Session::recordControl(const std::string& line) {
    std::string error;
    if (recording_.isOpen() && !recording_.command(timers_.now(), line, error)) sayStopped(error);
}

// The PC link goes on listening where it listened (a PC being served is let go); until the
// next power-on nothing polls it, as at program start. A link that never listened stays so.
void Session::restartInstrument() {
    const bool chosen = device.link.addressChosen != 0;
    const bool sameUserOnly = device.link.sameUserOnly != 0;
    const bool listening = device.link.listening != 0;
    const uint32_t address = device.link.listenAddress;
    const uint16_t port = linkPort() != 0 ? linkPort() : device.link.listenPort;
    for (int32_t n = 0; n < kFirmwareTimers; ++n) timers_.stop(n);
    controls_.reset();
    resetDeviceState();
    if (chosen) chooseLinkAddress(address, port);
    requireSameLinkUser(sameUserOnly);
    if (listening) startListener();
    device.deviceOn = 0;
    present(device.display.framebuffer);
}

void Session::say(const std::string& line) const {
    if (hooks_.say) hooks_.say(line);
}

void Session::sayStopped(const std::string& error) const {
    say(error + "; the recording stops here");
}
