// A shell's messages, its PC-link log and its recording may go to a pipe (a terminal's pager,
// `head`, a FIFO another program reads). The reader leaving is no reason to lose the session:
// the instrument's state lives only in this process. SIGPIPE is caught by a handler that does
// nothing rather than ignored, because an ignored signal would stay ignored in any program
// the window system starts on the shell's behalf, and those expect the usual end.
#include "host/closed_pipes.h"

#include <signal.h>

namespace {

void passOver(int) {}

}  // namespace

void outliveClosedPipes() {
    struct sigaction action {};
    action.sa_handler = passOver;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}
