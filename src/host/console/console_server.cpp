/*
 * Carries bytes between sockets and the answerer, without a thread of its own. After listen, the
 * shell polls what addPollFds lists and calls serve, which takes new connections, reads, answers
 * and sends in that order. Each connection's bytes pass through its line reader to answer_, and
 * the answers queue in `unsent` until the socket takes them. Connections leave clients_ through
 * drop, and a descriptor of -1 marks one whose peer has gone.
 */
#include "host/console/console_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "link/peer_user.h"

namespace {

// New connections taken in one turn; the rest wait in the listener's queue for the next.
constexpr int kAcceptsPerTurn = 64;
// The most one console is read in a turn. A line of the full 64 KiB with its newline is 65537
// bytes, so it needs at least five turns to arrive.
constexpr size_t kReadChunk = 16 * 1024;

}  // namespace

// One connection. `ended` stops further reading, while `closing` also stops further lines from
// being answered.
struct ConsoleServer::Client {
    int fd = -1;
    ConsoleLineReader lines;
    std::string unsent;
    bool ended = false;    // the console sends no more
    bool closing = false;  // closed once what is left is sent
};

ConsoleServer::ConsoleServer(Answerer answer, Say say)
    : answer_(std::move(answer)), say_(std::move(say)) {}

ConsoleServer::~ConsoleServer() {
    // Tries to send what is queued without waiting. After an earlier close there are no clients
    // and no listener left, so this does nothing.
    close(0);
}

bool ConsoleServer::listen(uint32_t address, uint16_t port, bool sameUserOnly,
                           std::string& error) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const int yes = 1;
    // Lets the port be bound again while connections of an earlier run still linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(address);
    where.sin_port = htons(port);
    // getsockname writes the bound address back into `where`, so for port 0 port_ gets the number
    // the system picked.
    socklen_t size = sizeof where;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        ::listen(fd, 64) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size) != 0) {
        // errno is read before the descriptor is closed, since closing may overwrite it.
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // The members are set once every call has succeeded, so a failed listen leaves the object as
    // it was.
    listener_ = fd;
    port_ = ntohs(where.sin_port);
    sameUserOnly_ = sameUserOnly;
    return true;
}

void ConsoleServer::addPollFds(std::vector<pollfd>& fds) const {
    if (listener_ < 0) return;
    fds.push_back({listener_, POLLIN, 0});
    for (const auto& client : clients_) {
        short events = 0;
        if (!client->ended && !client->closing) events |= POLLIN;
        // Asked for only while answers are queued: an idle socket is nearly always writable and
        // would wake the poll at once, again and again.
        if (!client->unsent.empty()) events |= POLLOUT;
        fds.push_back({client->fd, events, 0});
    }
}

void ConsoleServer::serve() {
    if (listener_ < 0) return;
    accept();
    for (const auto& client : clients_) read(*client);
    answerLines();
    // Runs from the back because drop erases from the vector: the indexes still to visit stay
    // valid.
    for (size_t i = clients_.size(); i-- > 0;) {
        Client& client = *clients_[i];
        send(client);
        const bool finished = (client.closing || client.ended) && client.unsent.empty();
        if (client.fd < 0 || finished || client.unsent.size() > kMostUnreadAnswerBytes) drop(i);
    }
}

void ConsoleServer::accept() {
    for (int n = 0; n < kAcceptsPerTurn; ++n) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // Ends the turn on any failure, which includes the usual one of an empty queue.
        if (fd < 0) return;
        if (clients_.size() >= kMostConsoles) {
            // The 32 is spelled out in the text and has to change together with kMostConsoles.
            static const char kFull[] = "ERR too many consoles are connected (at most 32)\n";
            [[maybe_unused]] const ssize_t sent =
                ::send(fd, kFull, sizeof kFull - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(fd);
            continue;
        }
        if (sameUserOnly_) {
            const PeerUserAnswer owner = peerUser(fd);
            if (owner.verdict != PeerUser::Same) {
                ::close(fd);
                // One refusal is reported in the life of the server, whichever kind comes first,
                // so repeated attempts do not fill the user's messages.
                if (!refusalSaid_ && say_) {
                    refusalSaid_ = true;
                    say_(owner.verdict == PeerUser::Other
                             ? "the console refused a connection of user " +
                                   std::to_string(owner.uid) +
                                   ": it serves only this user's programs; further ones are "
                                   "not said"
                             : "the console refused a connection whose user is not known: it "
                               "serves only this user's programs; further ones are not said");
                }
                continue;
            }
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        clients_.push_back(std::move(client));
    }
}

void ConsoleServer::read(Client& client) {
    if (client.ended || client.closing) return;
    char chunk[kReadChunk];
    // Asks for no more than the reader can hold, because add cuts off the excess and those bytes
    // would be lost.
    const size_t room = std::min(client.lines.room(), sizeof chunk);
    // A recv of zero bytes returns 0, which below would be taken for the console having ended.
    if (room == 0) return;
    const ssize_t got = recv(client.fd, chunk, room, MSG_DONTWAIT);
    if (got > 0) {
        client.lines.add(chunk, static_cast<size_t>(got));
    } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        // What was sent whole is still answered; a last line without its newline is not.
        client.ended = true;
    }
}

// One line of each console in turn, until no console has a whole line left or each has had
// its lines of this turn.
void ConsoleServer::answerLines() {
    // With 20 lines waiting from one console and 1 from another, the first round answers one of
    // each, so the second console waits for a single foreign line. The first gets 16 answers this
    // turn and keeps 4 lines.
    for (int round = 0; round < kLinesPerTurn; ++round) {
        bool answered = false;
        for (const auto& client : clients_) {
            // The limit is tested between answers, so one answer may carry the queue past it;
            // serve then drops the console unless sending brings it back under.
            if (client->closing || client->unsent.size() > kMostUnreadAnswerBytes) continue;
            std::string line;
            if (client->lines.next(line)) {
                // The answerer runs while clients_ is being walked, so it must not call serve or
                // close on this server: adding or erasing a client would invalidate the loop.
                Answer answer = answer_(line);
                client->unsent += answer.line;
                client->unsent += '\n';
                client->closing = answer.close;
                answered = true;
            } else if (client->lines.overlong()) {
                client->unsent += "ERR line longer than 64 KiB; the console closes this "
                                  "connection\n";
                client->closing = true;
            }
        }
        if (!answered) return;
    }
}

bool ConsoleServer::linesWaiting() const {
    for (const auto& client : clients_) {
        // An overlong line counts too, since it needs a turn to get its error. Closing consoles
        // are left out: their lines are not taken any more, and counting them would make the shell
        // serve without pause.
        if (!client->closing && (client->lines.hasLine() || client->lines.overlong())) return true;
    }
    return false;
}

void ConsoleServer::send(Client& client) {
    while (client.fd >= 0 && !client.unsent.empty()) {
        // MSG_NOSIGNAL makes a send to a departed peer fail with an error instead of raising
        // SIGPIPE.
        const ssize_t sent = ::send(client.fd, client.unsent.data(), client.unsent.size(),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            // The socket may take only part; the rest stays at the front and the loop tries again.
            client.unsent.erase(0, static_cast<size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            // The console has gone: nothing more reaches it.
            ::close(client.fd);
            // Ends the loop and keeps drop from closing the same number a second time, when it may
            // already belong to another descriptor.
            client.fd = -1;
        }
    }
}

void ConsoleServer::drop(size_t index) {
    if (clients_[index]->fd >= 0) ::close(clients_[index]->fd);
    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Each round sends first and then waits for the sockets that still have something queued, until
// none has or the time is up. With `waitMs` 0 there is one round of sending and no wait.
void ConsoleServer::close(int waitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
        std::vector<pollfd> waiting;
        for (const auto& client : clients_) {
            send(*client);
            if (client->fd >= 0 && !client->unsent.empty()) {
                waiting.push_back({client->fd, POLLOUT, 0});
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (waiting.empty() || left <= 0) break;
        // The result is not needed: the next round sends again and measures the time left afresh.
        poll(waiting.data(), waiting.size(), static_cast<int>(left));
    }
    while (!clients_.empty()) drop(clients_.size() - 1);
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}
