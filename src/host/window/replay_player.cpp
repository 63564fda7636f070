#include "host/window/replay_player.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "host/key_table.h"
#include "host/printable_text.h"

namespace {

// How long a replayed key shows itself held, in real time.
constexpr std::chrono::milliseconds kReplayKeyHeld{200};
// How long a replay that has fallen behind (a dense recording at a high speed) works through
// its steps before the window shows a frame and takes its events again: well inside a
// display's frame, so Escape, the close box and a SIGTERM end it at once.
constexpr std::chrono::milliseconds kCatchUpSlice{8};

}  // namespace

ReplayPlayer::ReplayPlayer(Session& session, const ReplayScript& script, std::string path,
                           Hooks hooks)
    : session_(session), script_(script), path_(std::move(path)), hooks_(std::move(hooks)) {}

bool ReplayPlayer::runUntil(int64_t now) {
    const auto sliceEnd = std::chrono::steady_clock::now() + kCatchUpSlice;
    while (playing_ && next_ < script_.steps.size() && origin_ + script_.steps[next_].atMs <= now) {
        if (std::chrono::steady_clock::now() >= sliceEnd) return false;
        const ReplayStep& step = script_.steps[next_++];
        session_.advanceTo(origin_ + step.atMs);
        take(step);
    }
    if (playing_ && next_ == script_.steps.size() && origin_ + script_.endMs <= now) {
        session_.advanceTo(origin_ + script_.endMs);
        end("has ended");
    }
    return true;
}

int64_t ReplayPlayer::nextStepMs() const {
    return origin_ + (next_ < script_.steps.size() ? script_.steps[next_].atMs : script_.endMs);
}

void ReplayPlayer::take(const ReplayStep& step) {
    const Command& command = step.command;
    Controls& controls = session_.controls();
    // Every kind of command a script holds has its case here, so that a new one cannot be
    // passed over in the window's replay unnoticed.
    switch (command.kind) {
        case CommandKind::Key:
            pressKey(command.key);
            break;
        case CommandKind::Click: {
            const int key = keyAtPoint(command.x, command.y);
            if (key >= 0) pressKey(key);
            break;
        }
        case CommandKind::Shot: {
            // A shot that cannot be written ends the replay there, as it ends the headless
            // shell's: what follows would not be what the recording asks for.
            std::string error;
            if (!hooks_.shot(command.path, error)) {
                std::fprintf(stderr, "lumetra: %s:%d: %s\n", printableText(path_).c_str(),
                             step.line, printableText(error).c_str());
                end("stops here");
            }
            break;
        }
        case CommandKind::Battery:
            controls.setBattery(command.percent);
            break;
        case CommandKind::BatteryRunDown:
            controls.runDownBattery();
            break;
        case CommandKind::Network:
            controls.setNetwork(command.condition);
            break;
        case CommandKind::Clock:
            controls.setClock(command.utcSeconds);
            break;
        case CommandKind::Wait:
        case CommandKind::Serve:
            break;  // time only: the replay's steps are placed by it
    }
}

// A replayed key shows itself held for a moment, as a click would, so a trainer's class sees
// which key it was.
void ReplayPlayer::pressKey(int key) {
    releaseKey(true);
    heldKey_ = key;
    releaseAt_ = std::chrono::steady_clock::now() + kReplayKeyHeld;
    hooks_.press(key);
}

void ReplayPlayer::releaseKey(bool always) {
    if (heldKey_ < 0) return;
    if (!always && std::chrono::steady_clock::now() < releaseAt_) return;
    hooks_.release(heldKey_);
    heldKey_ = -1;
}

int64_t ReplayPlayer::wallMsUntilRelease() const {
    if (heldKey_ < 0) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          releaseAt_ - std::chrono::steady_clock::now())
                          .count();
    return std::max<int64_t>(left, 0);
}

void ReplayPlayer::end(const char* how) {
    playing_ = false;
    hooks_.ended();
    std::fprintf(stderr, "lumetra: the replay of '%s' %s; the keys work again\n",
                 printableText(path_).c_str(), how);
}
