#include "link/link_poll.h"

void pollLink() {}

int linkPollFd() { return -1; }
