// Listener and connection on POSIX sockets. Everything is non-blocking: the shell decides
// when to look again, so nothing here ever waits (the lookup of a peer's owner asks the kernel,
// which answers at once).
#include "link/link_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "link/link_file_write.h"
#include "link/link_log.h"
#include "link/link_protocol.h"
#include "link/peer_user.h"
#include "runtime/device_state.h"

// Takes effect at the next startListener that opens a socket; a listener already open keeps its
// address and port.
void chooseLinkAddress(uint32_t address, uint16_t port) {
    LinkServiceState& link = device.link;
    link.addressChosen = 1;
    link.listenAddress = address;
    link.listenPort = port;
}

void requireSameLinkUser(bool required) {
    device.link.sameUserOnly = required ? 1 : 0;
}

void startListener() {
    LinkServiceState& link = device.link;
    if (link.listening) return;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        noteNotListening(errno);
        return;
    }
    // A restarted instrument must not wait for the old connections' time-out to listen again.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(link.addressChosen ? link.listenAddress : INADDR_ANY);
    where.sin_port = htons(link.addressChosen ? link.listenPort : kLinkPort);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        listen(fd, 1) != 0) {
        const int error = errno;
        close(fd);
        noteNotListening(error);
        return;
    }
    link.listenSocket = fd;
    link.listening = 1;
    setDeviceRelease(stopLink);  // the record now holds a descriptor
    noteListening();
}

uint16_t linkPort() {
    const LinkServiceState& link = device.link;
    if (!link.listening) return 0;
    sockaddr_in where{};
    socklen_t size = sizeof where;
    // Asks the system rather than returning listenPort: with a chosen port of 0 the system picks
    // the real one at bind.
    if (getsockname(link.listenSocket, reinterpret_cast<sockaddr*>(&where), &size) != 0) return 0;
    return ntohs(where.sin_port);
}

namespace {

// A connection of another user is closed before it is served; one whose owner cannot be told
// is refused as well, since serving it could hand the store to anyone.
bool admitPeer(int fd) {
    const PeerUserAnswer answer = peerUser(fd);
    if (answer.verdict == PeerUser::Same) return true;
    close(fd);
    switch (answer.verdict) {
        case PeerUser::Other:
            noteConnectionRefused(LinkRefusal::OtherUser, answer.uid, 0);
            break;
        case PeerUser::Gone:
            noteConnectionRefused(LinkRefusal::OwnerGone, 0, 0);
            break;
        default:
            noteConnectionRefused(LinkRefusal::OwnerUnknown, 0, answer.error);
            break;
    }
    return false;
}

}  // namespace

void stopLink() {
    LinkServiceState& link = device.link;
    closeConnection();
    closeTransfer();
    if (link.listening) close(link.listenSocket);
    link.listening = 0;
}

bool acceptConnection() {
    LinkServiceState& link = device.link;
    if (!link.listening || link.connected) return false;
    // Most polls find no PC waiting: asking first spares accept4 the socket it would make
    // and drop again each time.
    pollfd waiting{link.listenSocket, POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0) return false;
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int fd = accept4(link.listenSocket, reinterpret_cast<sockaddr*>(&peer), &size,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return false;
    link.peerAddress = ntohl(peer.sin_addr.s_addr);
    link.peerPort = ntohs(peer.sin_port);
    sockaddr_in local{};
    size = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) local = {};
    link.localAddress = ntohl(local.sin_addr.s_addr);
    link.localPort = ntohs(local.sin_port);
    if (link.sameUserOnly && !admitPeer(fd)) return false;
    // Every request waits for its reply: small replies must leave at once.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    link.connectionSocket = fd;
    link.connected = 1;
    return true;
}

void closeConnection() {
    LinkServiceState& link = device.link;
    // The flag, not the descriptor's value, says whether the socket is open. endServing and
    // stopLink can both come here; a second close could hit a number the system has since given to
    // another file.
    if (link.connected) close(link.connectionSocket);
    link.connected = 0;
}

// `want` must be positive: recv of zero bytes returns 0, which is read here as the PC closing its
// end.
int32_t receiveBytes(uint8_t* into, int32_t want) {
    const LinkServiceState& link = device.link;
    if (!link.connected) return -1;
    for (;;) {
        const ssize_t got = recv(link.connectionSocket, into, static_cast<size_t>(want), 0);
        if (got > 0) return static_cast<int32_t>(got);
        if (got == 0) return -1;
        if (errno == EINTR) continue;
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    }
}

int32_t sendBytes(const uint8_t* data, int32_t length) {
    const LinkServiceState& link = device.link;
    if (!link.connected) return -1;
    int32_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL makes a send to a PC that has gone fail with an error; otherwise SIGPIPE
        // would by default end the process.
        const ssize_t n = send(link.connectionSocket, data + sent,
                               static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A full socket buffer is no failure: the count so far, possibly 0, is returned and
        // queueReply keeps the rest. A real error gives -1 even if some bytes had gone out.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return -1;
    }
    return sent;
}
