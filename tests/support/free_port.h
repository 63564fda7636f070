// Loopback ports for tests that start a program listening on one.
#pragma once

#include <sys/types.h>

#include <cstdint>

// A loopback port nothing listens on right now.
uint16_t freePort();

// The TCP port process `pid` listens on (a program started with port 0 takes any free one,
// so no other program can take it first); 0 while it listens on none.
uint16_t listeningPort(pid_t pid);
