// The command-line options every desktop shell takes for the emulator console: a line
// protocol on a TCP port through which a test, a script or a second screen presses the keys,
// sets the controls and takes screenshots of a running instrument. The console can press any
// key and write files where the instrument runs, so it listens on the loopback address unless
// its user names another, and there it serves only programs of its own user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class OptionParser;

struct ConsoleOptions {
    uint32_t address = 0x7F000001;  // 127.0.0.1, in host byte order
    std::optional<uint16_t> port;   // no console without one; 0: any free one
};

// Declares --console and --console-address, which fill `options`.
void addConsoleOptions(OptionParser& parser, ConsoleOptions& options);
// The line a shell says once its console listens on `address`:`port`; a console open to
// the network says too what any computer that reaches it can do.
std::string consoleListeningLine(uint32_t address, uint16_t port);
