// A console as a test plays it: a loopback connection to a shell's console port that sends
// lines and reads the one-line answers, each wait bounded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ConsoleClient {
public:
    ConsoleClient() = default;
    ~ConsoleClient();
    ConsoleClient(const ConsoleClient&) = delete;
    ConsoleClient& operator=(const ConsoleClient&) = delete;

    // Connects to 127.0.0.1:`port`; false when it cannot. `receiveBuffer` sets the socket's
    // receive buffer first (0: the system's).
    bool connect(uint16_t port, int receiveBuffer = 0);
    // Sends `bytes` as they are; false when the connection has gone.
    bool send(const std::string& bytes);
    // The next line that arrives, without its newline; nothing when none came whole within
    // `waitMs` or the console closed the connection first.
    std::optional<std::string> line(int waitMs = 15000);
    // Sends `line` and its newline and reads the answer.
    std::optional<std::string> ask(const std::string& line, int waitMs = 15000);
    // True once the console has closed the connection (read to its end within `waitMs`, what
    // arrives meanwhile passed over).
    bool closedByConsole(int waitMs = 15000);
    void close();

private:
    int fd_ = -1;
    std::string held_;
};

// The port a shell said its console listens on in `errors` (its standard error); 0 when it
// has not said it.
uint16_t consolePortIn(const std::string& errors);
