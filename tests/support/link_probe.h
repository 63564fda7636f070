// A PC's first look at a listening instrument, for tests that start one as a program.
#pragma once

#include <cstdint>
#include <string>

// Connects to the IPv4 `address` and `port`, says hello and goodbye: true when the hello was
// answered within two seconds.
bool linkAnswers(const std::string& address, uint16_t port);
// True when a connection to `address` and `port` is refused: nothing listens there.
bool connectionRefused(const std::string& address, uint16_t port);
