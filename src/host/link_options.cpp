/*
 * Turns the command line's words about the PC link into a LinkOptions, then acts on the result.
 * The parser runs a lambda for each option as it meets it, so a repeated option keeps its last
 * value. Whatever depends on two options at once waits for openLinkLog and placeLink, which
 * therefore belong after the parse. Addresses stay in host byte order and are swapped only around
 * the inet calls.
 */
#include "host/link_options.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "host/link_log_writer.h"
#include "host/option_parser.h"
#include "link/link_socket.h"

// Needs host byte order, where the first number of the dotted form is the top byte: 0x7F000001 >>
// 24 is 127.
bool isLoopbackAddress(uint32_t address) {
    return address >> 24 == 127;
}

std::string dottedAddress(uint32_t address) {
    in_addr a{};
    a.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

bool parseLinkAddress(const std::string& text, uint32_t& address) {
    in_addr parsed{};
    // inet_pton gives 1 only for a complete dotted address; otherwise `address` keeps the value it
    // had.
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
    address = ntohl(parsed.s_addr);
    return true;
}

bool parseLinkPort(const std::string& text, uint16_t& port) {
    // strtoul would skip leading blanks and take a sign, so the first character must be a digit.
    // The cast keeps isdigit defined for bytes above 127.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    // strtoul sets errno on overflow but never clears it, so an old error would look like a bad
    // port.
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // Text left after the digits, as in "80x", is refused. Without the range check 65536 would be
    // cast to 0, which means any free port.
    if (*end != 0 || errno != 0 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// The lambdas hold `options` by reference, so it must outlive the parser's last parse.
void addLinkOptions(OptionParser& parser, LinkOptions& options) {
    parser.add("link-address", 0, "IPV4",
               "the address the PC link listens on from power-on (default 127.0.0.1: this "
               "computer only; 0.0.0.0: every address, for PCs on the network, which can then "
               "read, write and delete the store's files without a password)",
               [&options](const std::string& value, std::string& error) {
                   if (parseLinkAddress(value, options.address)) return true;
                   error = "bad --link-address '" + value + "' (want an IPv4 address)";
                   return false;
               });
    parser.add("link-port", 0, "PORT",
               "the PC link's TCP port (default 23130; 0 takes any free one)",
               [&options](const std::string& value, std::string& error) {
                   if (parseLinkPort(value, options.port)) return true;
                   error = "bad --link-port '" + value + "' (want 0..65535)";
                   return false;
               });
    parser.add("link-any-user", 0, "",
               "let programs of every user of this computer use the PC link on the loopback "
               "(by default a connection from another user's program is refused)",
               [&options](const std::string&, std::string&) {
                   options.anyUser = true;
                   return true;
               });
    parser.add("link-log", 0, "FILE",
               "log each PC-link request and reply, decoded, with what the instrument refused "
               "and why, to FILE (opened relative to the folder the program was started in; "
               "- for standard error)",
               [&options](const std::string& value, std::string& error) {
                   // An empty name would read as no log at all in openLinkLog.
                   if (value.empty()) {
                       error = "option '--link-log' needs a file name";
                       return false;
                   }
                   options.log = value;
                   return true;
               });
    parser.add("link-log-bytes", 0, "",
               "add to the link log a hex dump of every request and reply as it crossed the "
               "connection",
               [&options](const std::string&, std::string&) {
                   options.logBytes = true;
                   return true;
               });
}

std::string openLinkLog(const LinkOptions& options, std::unique_ptr<LinkLogWriter>& log) {
    if (options.log.empty()) {
        return options.logBytes ? "--link-log-bytes adds to a log: give --link-log FILE too" : "";
    }
    std::string error;
    log = LinkLogWriter::open(options.log, options.logBytes, error);
    if (log) return "";
    return "cannot write the link log '" + options.log + "': " + error;
}

void placeLink(const LinkOptions& options) {
    chooseLinkAddress(options.address, options.port);
    // A link opened to the network is open to every user anyway.
    requireSameLinkUser(isLoopbackAddress(options.address) && !options.anyUser);
}
