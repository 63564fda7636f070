/*
 * Forks a child that gives up root, talks to a loopback port as another user and copies what it
 * receives into a pipe for the parent. The first byte on that pipe is a status, and the reply
 * bytes follow it. The parent drains the pipe in short waits and runs the caller's callback
 * between them, so one thread can both serve the link and watch its client. The end of the pipe
 * marks the end of the child.
 */
#include "other_user.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <utility>

namespace {

// What the child writes first on its pipe, before the bytes it received.
enum : uint8_t { kServedTo = 0, kCannotDrop = 1, kCannotConnect = 2 };

// The child: only calls that are safe after a fork, then _exit.
[[noreturn]] void runClient(int out, uint16_t port, const std::vector<uint8_t>& bytes,
                            size_t reply) {
    uint8_t status = kServedTo;
    // The user id goes last: once it is dropped, the process may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0 ||
        getuid() != kNobody) {
        status = kCannotDrop;
        (void)!write(out, &status, 1);
        _exit(1);
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(port);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
        status = kCannotConnect;
        (void)!write(out, &status, 1);
        _exit(1);
    }
    (void)!write(out, &status, 1);
    if (!bytes.empty()) (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // A silent server ends the read loop after 20 seconds, and the client still exits normally
    // with what it has.
    const timeval patience{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    uint8_t chunk[4096];
    size_t received = 0;
    while (reply == 0 || received < reply) {
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        (void)!write(out, chunk, static_cast<size_t>(got));
        received += static_cast<size_t>(got);
    }
    _exit(0);
}

}  // namespace

bool OtherUserClient::possible() {
    return geteuid() == 0;
}

OtherUserClient::OtherUserClient(uint16_t port, std::vector<uint8_t> bytes, size_t reply) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for the other user's client";
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        runClient(fds[1], port, bytes, reply);
    }
    // The parent's copy of the write end must go, or the pipe would never report its end after the
    // child exits.
    close(fds[1]);
    pipe_ = fds[0];
    if (pid_ < 0) ADD_FAILURE() << "cannot fork the other user's client";
}

OtherUserClient::~OtherUserClient() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (pipe_ >= 0) close(pipe_);
}

std::optional<std::vector<uint8_t>> OtherUserClient::received(
    const std::function<void()>& meanwhile, int waitMs) {
    if (pid_ <= 0) return std::nullopt;
    std::vector<uint8_t> out;
    bool ended = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!ended && std::chrono::steady_clock::now() < end) {
        if (meanwhile) meanwhile();
        pollfd watch{pipe_, POLLIN, 0};
        // Waits at most 2 ms, so `meanwhile` keeps running while the client is silent.
        if (poll(&watch, 1, 2) <= 0) continue;
        uint8_t chunk[4096];
        const ssize_t got = read(pipe_, chunk, sizeof chunk);
        if (got <= 0) {
            ended = true;
        } else {
            out.insert(out.end(), chunk, chunk + got);
        }
    }
    if (!ended) {
        ADD_FAILURE() << "the other user's client did not end";
        return std::nullopt;
    }
    waitpid(pid_, nullptr, 0);
    // The child is reaped, so the destructor must not signal this pid again; a second call returns
    // nullopt.
    pid_ = -1;
    if (out.empty() || out[0] != kServedTo) {
        ADD_FAILURE() << (out.empty()              ? "the other user's client said nothing"
                          : out[0] == kCannotDrop ? "the client cannot drop to nobody"
                                                  : "the other user's client cannot connect");
        return std::nullopt;
    }
    // Drops the status: 0, 160, 0, 0, 2 becomes 160, 0, 0, 2. A lone 0 gives an empty vector,
    // meaning connected but unanswered, unlike nullopt.
    out.erase(out.begin());
    return out;
}
