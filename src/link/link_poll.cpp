#include "link/link_poll.h"

void linkPoll() {}

int linkPollFd() { return -1; }
