// How the PC link is served without blocking. Timer 1 calls pollLink while no connection is
// served; while one is (linkState not 0) the shell calls it whenever linkPollFd is readable,
// and at least every 10 ms.
#pragma once

// Accepts a waiting connection, or serves every complete request that has arrived; never
// blocks. Partial requests are kept for the next call.
void pollLink();

// The socket the shell may wait on for readability (the listener or the served connection),
// or -1 while the link has nothing to watch.
int linkPollFd();
