// The command-line options every shell takes for where the PC link listens.
#pragma once

#include <cstdint>
#include <string>

// Reads a dotted IPv4 address into host byte order; false for anything else.
bool parseLinkAddress(const std::string& text, uint32_t& address);
// Reads a decimal port 0..65535 (0: any free one); false for anything else.
bool parseLinkPort(const std::string& text, uint16_t& port);
