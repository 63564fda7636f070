/*
 * Declares the console's two options and words the line that says where it listens. The parser's
 * callbacks keep a reference to the caller's ConsoleOptions, so that object must outlive the
 * parsing.
 */
#include "host/console_options.h"

#include "host/link_options.h"
#include "host/option_parser.h"

void addConsoleOptions(OptionParser& parser, ConsoleOptions& options) {
    parser.add("console", 0, "PORT",
               "open the emulator console on TCP port PORT (0 takes any free one, said on "
               "standard error): each line a script command run at once, in real time "
               "(docs/console.md)",
               [&options](const std::string& value, std::string& error) {
                   // Parsed into a local first, so a bad value leaves the option as it was.
                   uint16_t port = 0;
                   if (!parseLinkPort(value, port)) {
                       error = "bad --console '" + value + "' (want 0..65535)";
                       return false;
                   }
                   // Storing 0 still gives the optional a value: it asks for any free port, which
                   // differs from no console at all.
                   options.port = port;
                   return true;
               });
    parser.add("console-address", 0, "IPV4",
               "the address the console listens on (default 127.0.0.1: this computer only, "
               "programs of this user only; 0.0.0.0: every address, for computers on the "
               "network, which can then press the keys and write files, without a password)",
               [&options](const std::string& value, std::string& error) {
                   if (parseLinkAddress(value, options.address)) return true;
                   error = "bad --console-address '" + value + "' (want an IPv4 address)";
                   return false;
               });
}

// Wants the port the server really got: after --console 0 the option's own value would read ":0".
std::string consoleListeningLine(uint32_t address, uint16_t port) {
    std::string line = "the console listens on " + dottedAddress(address) + ":" + std::to_string(port);
    if (!isLoopbackAddress(address)) {
        line += ": other computers that reach it can press the instrument's keys and write "
                "files where it runs, with no password";
    }
    return line;
}
