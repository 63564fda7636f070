// The console of the headless shell: served while the shell runs real time (serve, and
// --serve-until-quit), its commands run on the shell's instrument. A console that connects
// while virtual time runs waits in the listener's queue until real time runs again.
#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "host/console/console_answers.h"
#include "host/console/console_server.h"
#include "host/headless/headless_shell.h"

class HeadlessConsole final : public RealTimeInput, public ConsoleTarget {
public:
    // With `quitEnds` a console's quit ends the instrument as well, once its answer is sent.
    HeadlessConsole(HeadlessShell& shell, bool quitEnds, ConsoleServer::Say say);

    ConsoleServer& server() { return server_; }

    void addPollFds(std::vector<pollfd>& fds) const override { server_.addPollFds(fds); }
    void serveReady() override { server_.serve(); }
    bool moreReady() const override { return server_.linesWaiting(); }
    bool endRequested() const override { return ended_; }

    void pressKey(KeyCode code) override { shell_.pressKey(code); }
    Controls& controls() override { return shell_.controls(); }
    const uint32_t* shownFrame() const override { return shell_.shownFrame(); }
    void quitSaid() override { ended_ = quitEnds_; }

private:
    HeadlessShell& shell_;
    bool quitEnds_;
    bool ended_ = false;
    ConsoleServer server_;
};
