// A shell without a window: keys and clicks come from a script, timers run on virtual time
// (or on the wall clock while serving) and screenshots read the frame presented last.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>

#include "host/controls.h"
#include "host/headless/frame_hashes.h"
#include "host/headless/script_target.h"
#include "host/timer_scheduler.h"
#include "runtime/key_codes.h"
#include "runtime/platform.h"

// What real time serves beside the PC link (the emulator console): its sockets are waited on
// with the link's, and it is served whenever the shell wakes.
class RealTimeInput {
public:
    // Adds its sockets, each with the events it waits for.
    virtual void addPollFds(std::vector<pollfd>& fds) const = 0;
    // Serves what has arrived, without waiting.
    virtual void serveReady() = 0;
    // Whether what has arrived is not all served yet: the shell serves again without waiting.
    virtual bool moreReady() const = 0;
    // True once the input asks for the instrument to end: real time stops at once.
    virtual bool endRequested() const = 0;

protected:
    ~RealTimeInput() = default;
};

class HeadlessShell final : public Platform, public ScriptTarget {
public:
    // Where clicks and timer expiries go; the firmware's hostKey and onTimer unless a test
    // listens in.
    struct Inputs {
        std::function<void(KeyCode)> key;
        std::function<void(int32_t)> timer;
    };

    // The host clock reads `clockStartSeconds` (UTC, since 1970) when the shell starts and then
    // moves with the shell's time, virtual or real, until the controls set another clock.
    explicit HeadlessShell(int64_t clockStartSeconds);
    HeadlessShell(int64_t clockStartSeconds, Inputs inputs);

    void present(const uint32_t* pixels) override;
    void startTimer(int32_t n, int32_t periodMs) override;
    void stopTimer(int32_t n) override;
    UtcTime utcNow() override;
    // The host clock in UTC seconds since 1970.
    int64_t clockSeconds() const { return controls_.clockSeconds(); }

    // One click on key `code`.
    void pressKey(KeyCode code) override;
    // A mouse click at window client coordinates; off the keys it does nothing.
    void click(int32_t x, int32_t y);
    // Moves virtual time on by `ms`, firing the timers that fall due; no real time passes. A PC
    // that connects meanwhile is not accepted: it waits for the next serve.
    void wait(int64_t ms);
    // Runs `ms` of real time, firing each timer when the wall clock reaches it and serving
    // the PC link as soon as its socket is readable (and every 10 ms while a PC is served).
    // A PC connected when the time is up holds the serve until it leaves. The real-time
    // input is served meanwhile, and its end request ends the serve at once.
    void serve(int64_t ms);
    // Serves real time, as serve does, until the real-time input asks for the end.
    void serveUntilEnded() { serve(kUnending); }
    // Hands real time the input it serves beside the link (nullptr: none).
    void setRealTimeInput(RealTimeInput* input) { input_ = input; }
    bool endRequested() const { return input_ != nullptr && input_->endRequested(); }

    // The last presented frame; before the first present, the framebuffer as it stands. The
    // firmware draws only into its framebuffer and presents after every drawing, so the frame
    // is read where it was presented, not copied at each present.
    const uint32_t* shownFrame() const override;
    const TimerScheduler& timers() const { return timers_; }
    // Every frame presented from now on goes into `log` too (nullptr: no longer).
    void logFrames(FrameHashLog* log) { frameLog_ = log; }
    Controls& controls() override { return controls_; }

private:
    // A serve that has no time limit of its own: some 34 years, which the wall clock's
    // nanoseconds still hold.
    static constexpr int64_t kUnending = int64_t{1} << 40;

    // Where the scheduler's expiries go: the controls' own timer, or the firmware's.
    void expire(int32_t n);

    TimerScheduler timers_;
    int64_t clockStartSeconds_;
    Inputs inputs_;
    Controls controls_;
    const uint32_t* shown_ = nullptr;
    FrameHashLog* frameLog_ = nullptr;
    RealTimeInput* input_ = nullptr;
};
