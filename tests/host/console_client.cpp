/*
 * Drives one blocking TCP connection over loopback. Bytes received pile up in held_, and line()
 * cuts them at newlines, so an answer may arrive in pieces or several in one read. Waits share one
 * deadline across repeated polls instead of restarting it for each chunk. connect() must succeed
 * first: with fd_ at -1, sending and reading fail at once.
 */
#include "console_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point end) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // Clamped at zero because poll takes a negative timeout as waiting for ever.
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ConsoleClient::~ConsoleClient() {
    close();
}

bool ConsoleClient::connect(uint16_t port, int receiveBuffer) {
    close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    if (receiveBuffer > 0) {
        // Set before connecting, since TCP settles its window scaling in the handshake.
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(port);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
        close();
        return false;
    }
    return true;
}

bool ConsoleClient::send(const std::string& bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return fd_ >= 0;
}

std::optional<std::string> ConsoleClient::line(int waitMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(waitMs);
    while (fd_ >= 0) {
        // Held lines go out before the socket is touched, so they are still returned after the
        // peer closes. With "OK\nERR x\n" held, this call gives "OK" and the next "ERR x".
        const size_t newline = held_.find('\n');
        if (newline != std::string::npos) {
            std::string got = held_.substr(0, newline);
            held_.erase(0, newline + 1);
            return got;
        }
        pollfd watch{fd_, POLLIN, 0};
        if (poll(&watch, 1, msLeft(end)) <= 0) return std::nullopt;
        char chunk[4096];
        const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) return std::nullopt;
        held_.append(chunk, static_cast<size_t>(got));
    }
    return std::nullopt;
}

std::optional<std::string> ConsoleClient::ask(const std::string& text, int waitMs) {
    if (!send(text + "\n")) return std::nullopt;
    return line(waitMs);
}

bool ConsoleClient::closedByConsole(int waitMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(waitMs);
    while (fd_ >= 0) {
        pollfd watch{fd_, POLLIN, 0};
        if (poll(&watch, 1, msLeft(end)) <= 0) return false;
        char chunk[4096];
        const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
        // Zero is an orderly end; an error such as a reset counts as closed too.
        if (got <= 0) return true;
    }
    return false;
}

void ConsoleClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Leftover bytes must not pass for answers on the next connection.
    held_.clear();
}

uint16_t consolePortIn(const std::string& errors) {
    const std::string said = "the console listens on 127.0.0.1:";
    const size_t at = errors.find(said);
    if (at == std::string::npos) return 0;
    return static_cast<uint16_t>(std::strtoul(errors.c_str() + at + said.size(), nullptr, 10));
}
