/*
 * Builds request bytes and plays the PC over a real socket, in the same thread that runs the link.
 * Since nothing else drives the link here, the loops in send and take call pollLink themselves;
 * without that, a full socket or an awaited reply would never move on. LinkTest::SetUp has to run
 * before a Peer is made, because it starts the listener and finds out its port.
 */
#include "link_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "link/link_poll.h"
#include "link/link_protocol.h"
#include "link/link_socket.h"

Bytes request(uint8_t command, const Bytes& payload, uint8_t moreFlag) {
    Bytes b(4 + payload.size());
    b[0] = command;
    b[1] = moreFlag;
    // High byte first: 300 bytes give 1, 44. The field holds at most 65535.
    b[2] = static_cast<uint8_t>(payload.size() >> 8);
    b[3] = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), b.begin() + 4);
    return b;
}

Bytes pathBytes(const std::string& path) {
    Bytes b(path.begin(), path.end());
    b.push_back(0);
    return b;
}

Bytes pathRequest(uint8_t command, const std::string& path, uint8_t moreFlag) {
    return request(command, pathBytes(path), moreFlag);
}

Bytes sumReply(uint8_t command, const Bytes& payload) {
    uint32_t sum = 0;
    for (uint8_t b : payload) sum += b;
    return {command, static_cast<uint8_t>(sum >> 16), static_cast<uint8_t>(sum >> 8),
            static_cast<uint8_t>(sum)};
}

Peer::Peer(uint16_t port, int receiveBufferBytes) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBufferBytes > 0) {
        // Set before connecting, because TCP settles its window scaling during the handshake.
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    }
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(port);
    // The listener's backlog completes the connection before the link accepts it.
    EXPECT_EQ(connect(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
    const int on = 1;
    // Sends small pieces at once, so half a header reaches the link without waiting for more data.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

Peer::~Peer() {
    hangUp();
}

void Peer::hangUp() {
    if (fd_ >= 0) close(fd_);
    // Makes a second call harmless: tests hang up and the destructor then does so again.
    fd_ = -1;
}

void Peer::send(const Bytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // Never blocks, as the link could not be polled meanwhile, and a closed connection gives
        // an error instead of SIGPIPE.
        const ssize_t n =
            ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else {
            pollLink();  // the link takes what fills the socket
        }
    }
}

Bytes Peer::take(size_t count, int waitMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    Bytes got;
    uint8_t chunk[8192];
    while (got.size() < count && Clock::now() < deadline) {
        pollLink();
        pollfd watch{fd_, POLLIN, 0};
        if (poll(&watch, 1, 1) <= 0) continue;
        // Never reads past `count`, so the bytes of a following reply stay in the socket for the
        // next take.
        const size_t want = std::min(sizeof chunk, count - got.size());
        const ssize_t n = recv(fd_, chunk, want, MSG_DONTWAIT);
        // The link closed the connection; the short result is how tests see that.
        if (n <= 0) break;
        got.insert(got.end(), chunk, chunk + n);
    }
    return got;
}

Bytes Peer::exchange(const Bytes& bytes, size_t count) {
    send(bytes);
    return take(count);
}

bool Peer::nothingBeforeHello() {
    const Bytes hello = exchange(request(LinkHello), 4);
    if (hello.size() != 4 || hello[0] != LinkHello) return false;
    for (int i = 0; i < 5; ++i) pollLink();
    uint8_t extra = 0;
    // Negative means that nothing is waiting. A further byte gives 1 and a closed connection 0,
    // and both count as failure.
    return recv(fd_, &extra, 1, MSG_DONTWAIT) < 0;
}

void LinkTest::SetUp() {
    DeviceTest::SetUp();
    // Port 0 lets the system pick a free one, which linkPort then reports.
    chooseLinkAddress(INADDR_LOOPBACK, 0);
    startListener();
    port = linkPort();
    ASSERT_NE(port, 0);
}
