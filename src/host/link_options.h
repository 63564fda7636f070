// The command-line options every shell takes for where the PC link listens. The link has no
// password and a PC tool may write and delete any file of the store, so a shell listens on the
// loopback address, for programs on this computer only, unless its user names another; and
// there it serves only programs of its own user, unless told to serve every user.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/link_protocol.h"

class LinkLogWriter;
class OptionParser;

struct LinkOptions {
    uint32_t address = 0x7F000001;  // 127.0.0.1, in host byte order
    uint16_t port = kLinkPort;      // 0: any free one
    std::string log;                // where the link is logged ("-": standard error), or ""
    bool logBytes = false;          // the log shows the bytes too
    bool anyUser = false;           // other users of this computer may connect too
};

// True for 127.0.0.0/8, this computer's own addresses.
bool isLoopbackAddress(uint32_t address);

// Reads a dotted IPv4 address into host byte order; false for anything else.
bool parseLinkAddress(const std::string& text, uint32_t& address);
// An address in host byte order as dotted IPv4 text.
std::string dottedAddress(uint32_t address);
// Reads a decimal port 0..65535 (0: any free one); false for anything else.
bool parseLinkPort(const std::string& text, uint16_t& port);

// Declares --link-address, --link-port, --link-any-user, --link-log and --link-log-bytes, which
// fill `options`.
void addLinkOptions(OptionParser& parser, LinkOptions& options);
// Opens the log --link-log names, relative to the current directory (so before the shell
// enters its working directory); none without --link-log. The fault's text when it cannot,
// otherwise "". The shell hands the log to the link with setLinkLogSink.
std::string openLinkLog(const LinkOptions& options, std::unique_ptr<LinkLogWriter>& log);
// Hands the place to the link, which listens there from the first power-on, and on the
// loopback without --link-any-user has it refuse other users' connections. What the shell
// says of it on standard error is LinkNotices' (link_notices.h).
void placeLink(const LinkOptions& options);
