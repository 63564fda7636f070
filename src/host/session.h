// One run of the instrument as a shell drives it: the firmware's platform, with its timers on
// the shell's time line, the emulator's controls and the instrument's clock, and the
// recording of what is pressed and chosen. A shell brings the time (it moves the timers on),
// the input and the picture; the session touches no window system, so that the desktop window
// and the browser page share it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/controls.h"
#include "host/recording.h"
#include "host/timer_scheduler.h"
#include "runtime/key_codes.h"
#include "runtime/platform.h"

class Session final : public Platform {
public:
    // What the session needs of its shell; a hook left empty is passed over.
    struct Hooks {
        // Shows a frame of the screen, 240 x 320.
        std::function<void(const uint32_t* pixels)> present;
        // A timer started or stopped: the next expiry may have moved.
        std::function<void()> timersChanged;
        // A line for the user, without the program's name: a recording started, saved or
        // stopped short.
        std::function<void(const std::string& line)> say;
    };
    // Finds a recording's file once the instrument has restarted; empty, with `error` set,
    // when there is none.
    using PathChooser = std::function<std::string(std::string& error)>;

    // `ownClock` reads the shell's own UTC clock in seconds, which the instrument shows until
    // a clock is set.
    Session(std::function<int64_t()> ownClock, Hooks hooks);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void present(const uint32_t* pixels) override;
    void startTimer(int32_t n, int32_t periodMs) override;
    void stopTimer(int32_t n) override;
    UtcTime utcNow() override;

    const TimerScheduler& timers() const { return timers_; }
    Controls& controls() { return controls_; }
    const Controls& controls() const { return controls_; }
    bool recording() const { return recording_.isOpen(); }

    // Moves shell time to `until`, each expiry due on the way going to the controls' own
    // timer or the firmware's; `afterEach` runs after every one.
    void advanceTo(int64_t until, const std::function<void()>& afterEach = {});
    // After a stall each timer fires once, not once per period it missed: for a session on
    // the wall clock that is neither recorded nor replayed.
    void dropMissedPeriods(int64_t until) { timers_.dropMissedPeriods(until); }

    // A key pressed by the user: into the recording, then to the instrument.
    void pressKey(KeyCode key);

    // Records the session from here on into `path`, the instrument's clock as it stands;
    // false with `error` when the file cannot be written.
    bool recordFromHere(const std::string& path, std::string& error);
    // A recording starts with the instrument as the program starts it: restarts it, the
    // clock going on from where it stood, and records into the file `choosePath` gives.
    // False when there is no file or it cannot be written (said).
    bool recordAfresh(const PathChooser& choosePath);
    // Ends the recording, where the session stands now; false when it could not be written
    // whole (said).
    bool stopRecording();
    // A screenshot just saved to `path`, which a replay takes again.
    void recordShot(const std::string& path);
    // What a PC does over the link is not recorded; the recording says where it was served.
    // Called whenever the link may have taken or let go of a PC.
    void noteServedPc();

    // The instrument as the program starts it: the record as at program start, no timer
    // running, the screen black, the controls as at the start.
    void restartInstrument();

private:
    void expire(int32_t n);
    void recordControl(const std::string& line);
    void say(const std::string& line) const;
    // A line the recording could not take: it has stopped there.
    void sayStopped(const std::string& error) const;

    Hooks hooks_;
    TimerScheduler timers_;
    Controls controls_;
    RecordingWriter recording_;
    bool pcNoted_ = false;  // the recording says a PC is being served
};
