// The console's sockets: a listener on a TCP port and the consoles connected to it, every one
// non-blocking, so a client that sends without end, never reads or stops half-way holds up
// neither the instrument nor the other consoles. Each line a console sends gets its answer in
// one line; the lines of all consoles are answered in the order they arrive, one console's
// line after another's when both have lines waiting, and a turn answers only a few lines of
// each, so that a console sending many lines at once leaves the instrument's timers and the
// other consoles their turns between.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/console/console_lines.h"

// At most this many consoles are connected at once; one more is told so and closed.
inline constexpr size_t kMostConsoles = 32;
// A console whose unread answers pile up past this is closed: it does not read them.
inline constexpr size_t kMostUnreadAnswerBytes = 256 * 1024;
// The lines of one console a turn answers at most; the rest wait for the next turn.
inline constexpr int kLinesPerTurn = 16;

class ConsoleServer {
public:
    // One line's answer, without its newline, and whether the connection closes once it is
    // sent.
    struct Answer {
        std::string line;
        bool close = false;
    };
    using Answerer = std::function<Answer(std::string_view line)>;
    // A line for the user, without the program's name: a refused connection.
    using Say = std::function<void(const std::string& line)>;

    ConsoleServer(Answerer answer, Say say);
    ~ConsoleServer();
    ConsoleServer(const ConsoleServer&) = delete;
    ConsoleServer& operator=(const ConsoleServer&) = delete;

    // Listens on `address`:`port` (host byte order; port 0 takes a free one). With
    // `sameUserOnly` a connection from another user's program is closed unserved. False with
    // `error` when it cannot listen.
    bool listen(uint32_t address, uint16_t port, bool sameUserOnly, std::string& error);
    bool isOpen() const { return listener_ >= 0; }
    // The port it listens on.
    uint16_t port() const { return port_; }
    size_t consoles() const { return clients_.size(); }

    // The sockets to wait on, each with the events it waits for.
    void addPollFds(std::vector<pollfd>& fds) const;
    // Takes new consoles, reads what has arrived, answers whole lines (at most kLinesPerTurn
    // of each console) and sends what it can, all without waiting.
    void serve();
    // Whether lines that have arrived wait for the next turn: the shell then serves again at
    // once rather than waiting for its sockets.
    bool linesWaiting() const;
    // Sends what is left to send for at most `waitMs`, then closes every console and the
    // listener.
    void close(int waitMs);

private:
    struct Client;

    void accept();
    void read(Client& client);
    void answerLines();
    void send(Client& client);
    void drop(size_t index);

    Answerer answer_;
    Say say_;
    int listener_ = -1;
    uint16_t port_ = 0;
    bool sameUserOnly_ = true;
    bool refusalSaid_ = false;
    std::vector<std::unique_ptr<Client>> clients_;
};
