// How the PC link is served without blocking the shell.
//
// A shell calls pollLink
//   - on every expiry of timer 1 while linkState is 0 (the firmware's onTimer does this),
//   - whenever linkPollFd() is readable, and
//   - at least every 10 ms while linkState is not 0 (a connection is served),
// always on the thread that delivers keys and timers. pollLink never blocks.
#pragma once

// Accepts a waiting connection, or serves every complete request that has arrived on the
// served one (up to a bounded number per call); never blocks. Partial requests are kept for
// the next call.
void pollLink();

// While held, a PC that connects waits unaccepted in the listener's queue and pollLink serves
// only a connection it already has: a shell running on virtual time holds them, since nothing
// would serve a PC meanwhile and the instrument would stand still until it left.
void holdNewConnections(bool hold);

// The socket the shell may wait on for readability: the served connection, else the
// listener; -1 while there is nothing to wait on (before the first power-on, or while a
// reply waits to leave, which the 10 ms polls send).
int linkPollFd();

// What the instrument does once no PC is served (the timer steps held meanwhile go on); the
// instrument hands it over with the reload action, before the link listens.
void setServingEndAction(void (*action)());
