/*
 * Tries a TCP address from the client's side over blocking IPv4 sockets. Both probes connect
 * through one helper, which leaves the reason for a failure in errno, and close the socket they
 * get.
 */
#include "link_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A connected socket, or -1 with errno telling why not.
int connectTo(const std::string& address, uint16_t port) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        errno = EINVAL;
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0) return fd;
    // close may overwrite errno, and connectionRefused needs the value connect left to tell a
    // refusal from other failures.
    const int why = errno;
    close(fd);
    errno = why;
    return -1;
}

}  // namespace

bool linkAnswers(const std::string& address, uint16_t port) {
    const int fd = connectTo(address, port);
    if (fd < 0) return false;
    const uint8_t helloGoodbye[8] = {160, 0, 0, 0, 161, 0, 0, 0};
    uint8_t reply[4] = {};
    timeval wait{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // MSG_NOSIGNAL turns a connection closed by the peer into a failed send instead of a signal
    // that ends the test program. MSG_WAITALL gathers the four reply bytes even when they arrive
    // in pieces.
    const bool ok = send(fd, helloGoodbye, sizeof helloGoodbye, MSG_NOSIGNAL) == 8 &&
                    recv(fd, reply, sizeof reply, MSG_WAITALL) == 4 && reply[0] == 160;
    close(fd);
    return ok;
}

bool connectionRefused(const std::string& address, uint16_t port) {
    const int fd = connectTo(address, port);
    if (fd >= 0) {
        close(fd);
        return false;
    }
    return errno == ECONNREFUSED;
}
