// The PC-link request stream: a PC on loopback sends the input as it stands (after a first
// byte that says whether the instrument is on), reads every reply and then closes its end.
// The store holds a settings file, a server list and a trace for the requests to work on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "fuzz_instrument.h"
#include "link/link_poll.h"
#include "link/link_socket.h"
#include "runtime/device_state.h"
#include "storage/settings_file.h"
#include "storage/trace_file.h"

namespace {

// Enough rounds for the largest input to go through; a stream that needs more is a hang.
constexpr int kMaxRounds = 200000;

int connectPeer(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    require(fd >= 0, "a peer socket");
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(port);
    require(connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) == 0,
            "the peer connects");
    return fd;
}

// Closes with a reset, so no connection lingers in TIME_WAIT over a long run.
void dropPeer(int fd) {
    const linger now{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    prepareInstrument();
    device.deviceOn = data[0] & 1;
    require(writeSettings() == 1, "the settings file is written");
    require(writeTraceBitmap("trace/Leakage detector/1. 03.02.2026 08-05-09.bmp") == 1,
            "a trace is written");
    const uint8_t servers[] = {1, 0, 0, 0, 'H', 'u', 'b', 0, 0,  0, 0, 0,
                               0, 0, 0, 0, 0,   0,   0,   0, 10, 0, 0, 1};
    putStoreFile("serv/list_servers", servers, sizeof servers);

    chooseLinkAddress(INADDR_LOOPBACK, 0);
    startListener();
    const uint16_t port = linkPort();
    require(port != 0, "the link listens");
    const int peer = connectPeer(port);

    const uint8_t* stream = data + 1;
    const size_t length = size - 1;
    size_t sent = 0;
    bool halfClosed = false;
    uint8_t reply[65536];
    bool closedByInstrument = false;
    int rounds = 0;
    for (; rounds < kMaxRounds && !closedByInstrument; ++rounds) {
        if (sent < length) {
            const ssize_t n = send(peer, stream + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) sent += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) sent = length;  // closed
        } else if (!halfClosed) {
            shutdown(peer, SHUT_WR);
            halfClosed = true;
        }
        pollLink();
        while (true) {
            const ssize_t got = recv(peer, reply, sizeof reply, MSG_DONTWAIT);
            if (got > 0) continue;
            // The instrument's end closed: it ended serving (goodbye, or the PC's end shut).
            closedByInstrument = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
    }
    require(closedByInstrument, "the link ends serving once the PC closes its end");
    require(device.link.connected == 0 && device.linkState == 0, "serving ended");
    dropPeer(peer);
    stopLink();
    return 0;
}
