// Loopback ports for tests that start a program listening on one.
#pragma once

#include <cstdint>

// A loopback port nothing listens on right now.
uint16_t freePort();
