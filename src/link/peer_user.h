// Whether the program at the other end of a TCP connection on this computer runs as this
// program's user. A service on the loopback is reachable from every account of the computer;
// a service that hands out files of one user's keeps the other accounts out with this check.
//
// The kernel knows who owns each socket: sock_diag finds the peer's socket by the connection's
// four ends and tells its owner, and /proc/net/tcp and tcp6 list every socket with its owner
// where the diag module is not to be had. Linux only; elsewhere the owner is never known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class PeerUser : uint8_t {
    Same,     // the peer's socket belongs to this process's effective user
    Other,    // it belongs to another user: `uid` says which
    Gone,     // the peer had closed its socket already: no owner is left to tell
    Unknown,  // the owner cannot be found: `error` says why
};

struct PeerUserAnswer {
    PeerUser verdict;
    uint32_t uid;    // Same and Other: the owner of the peer's socket
    int32_t error;   // Unknown: the errno of the step that failed
};

// Who owns the peer's socket of the connected TCP socket `fd` (IPv4 or IPv6, the peer on this
// computer): sock_diag first, then the /proc tables. Only Same lets a caller serve the peer
// safely; every other answer is to be refused.
PeerUserAnswer peerUser(int fd);
// The two ways apart, each on its own, with the same answers.
PeerUserAnswer peerUserBySockDiag(int fd);
PeerUserAnswer peerUserByProcTable(int fd);

// One socket's ends as the kernel keys them: its own address and port and its peer's, the
// addresses as on the wire (four bytes for IPv4, sixteen for IPv6), ports in host order.
struct SocketEnds {
    int family;  // AF_INET or AF_INET6
    uint8_t address[16];
    uint16_t port;
    uint8_t remoteAddress[16];
    uint16_t remotePort;
};

// What the kernel says of one socket.
struct SocketOwner {
    uint32_t uid;
    uint64_t inode;  // 0 once no program holds the socket (closed, or in its time-wait)
};

// The readers of the kernel's answers, bounded to the bytes given. A line of /proc/net/tcp
// (`family` AF_INET) or tcp6 (AF_INET6): true with the owner when the line is the socket of
// `ends`.
bool socketOwnerInTableLine(std::string_view line, const SocketEnds& ends, SocketOwner& owner);
// A sock_diag reply to one lookup: 1 with the owner, 0 when the kernel found no such socket,
// -1 with `error` when it failed or the reply cannot be read.
int socketOwnerInDiagReply(const uint8_t* bytes, size_t length, SocketOwner& owner,
                           int32_t& error);
