// What a desktop shell does when a reader of its output goes away.
#pragma once

// From now on a write to a pipe or socket whose reader has gone fails with EPIPE instead of
// ending the program: each writer then gives up as it does on a full disk (the PC link's log
// stops, a recording ends and says so, a message is lost) and the instrument goes on. A
// program the shell starts gets the system's usual behaviour back.
void outliveClosedPipes();
