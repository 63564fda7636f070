// The window's shell time: the wall clock, at the replay's speed while a recording is
// replayed, with the session's timers fired as it reaches them and the replay's steps taken in
// their place among them.
#pragma once

#include <cstdint>

#include "host/session.h"
#include "host/window/pacing.h"
#include "host/window/replay_player.h"

class ShellTime {
public:
    explicit ShellTime(Session& session) : session_(session) {}

    // From shell time 0 the replay's steps come at `speed` times real time.
    void replay(ReplayPlayer& player, double speed);
    // The replay is over: from here on the session is the user's, on the wall clock.
    void replayEnded();

    // Fires every expiry and replay step due by now.
    void fireDue();
    // Wall milliseconds until the next expiry, replay step or end of a replayed key's
    // picture; -1 when nothing is due.
    int64_t wallMsUntilNext() const;

private:
    bool replaying() const { return replay_ != nullptr && replay_->playing(); }

    Session& session_;
    Pacing pacing_;
    ReplayPlayer* replay_ = nullptr;
};
