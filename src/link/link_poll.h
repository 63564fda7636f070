// How a shell serves the PC link without blocking: it calls linkPoll whenever the link's
// socket is readable, and at least every 10 ms while linkPollFd is not -1.
#pragma once

// Accepts a waiting connection or serves every complete request that has arrived; never
// blocks. Partial requests are kept for the next call.
void linkPoll();

// The socket the shell may wait on for readability (the listener or the served connection),
// or -1 while the link has nothing to watch.
int linkPollFd();
