// The command-line options every shell takes for where the PC link listens. The link has no
// password and a PC tool may write and delete any file of the store, so a shell listens on the
// loopback address, for programs on this computer only, unless its user names another.
#pragma once

#include <cstdint>
#include <string>

#include "link/link_protocol.h"

class OptionParser;

struct LinkOptions {
    uint32_t address = 0x7F000001;  // 127.0.0.1, in host byte order
    uint16_t port = kLinkPort;      // 0: any free one
};

// Reads a dotted IPv4 address into host byte order; false for anything else.
bool parseLinkAddress(const std::string& text, uint32_t& address);
// Reads a decimal port 0..65535 (0: any free one); false for anything else.
bool parseLinkPort(const std::string& text, uint16_t& port);

// Declares --link-address and --link-port, which fill `options`.
void addLinkOptions(OptionParser& parser, LinkOptions& options);
// Hands the place to the link, which listens there from the first power-on. When that is
// beyond the loopback, one line on standard error says who can reach the store.
void placeLink(const LinkOptions& options, const std::string& program);
