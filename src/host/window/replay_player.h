// A recording played in the window on the session's time line: each step taken when shell
// time reaches it, after the expiries due before or with it, as the headless shell's `wait`
// hands them out. Its keys show themselves held for a moment. No window system here: the
// window shows the keys and takes the shots through the hooks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "host/session.h"
#include "host/window/replay_script.h"

class ReplayPlayer {
public:
    struct Hooks {
        // Shows the key held and hands it to the instrument.
        std::function<void(int key)> press;
        // Shows the key held before as let go.
        std::function<void(int key)> release;
        // Writes the screen as last shown to `path`; false with `error` when it cannot.
        std::function<bool(const std::string& path, std::string& error)> shot;
        // The replay is over: the session is the user's again.
        std::function<void()> ended;
    };

    // Plays `script`, read from `path`, from shell time 0.
    ReplayPlayer(Session& session, const ReplayScript& script, std::string path, Hooks hooks);

    bool playing() const { return playing_; }
    // Takes the steps due by shell time `now`. False when a slice of real time has gone by
    // before all were taken: the rest follow after the window has had its turn, from
    // nextStepMs().
    bool runUntil(int64_t now);
    // Shell time of the next step, or of the end of the last wait.
    int64_t nextStepMs() const;
    // Wall milliseconds until the held key's picture comes up, -1 when none is held.
    int64_t wallMsUntilRelease() const;
    // Lets the held key's picture come up once its moment is over, or now when `always`.
    void releaseKey(bool always);

private:
    void take(const ReplayStep& step);
    void pressKey(int key);
    // Ends the replay; `how` says so: "has ended", "stops here".
    void end(const char* how);

    Session& session_;
    const ReplayScript& script_;
    std::string path_;
    Hooks hooks_;
    bool playing_ = true;
    size_t next_ = 0;
    int64_t origin_ = 0;
    int heldKey_ = -1;
    std::chrono::steady_clock::time_point releaseAt_{};
};
