// The owner of a connection's peer socket, from the kernel. The sock_diag request and reply
// are laid out field by field at the offsets of the kernel's records (host byte order, the
// ports and addresses as on the wire), never through the records themselves.
#include "link/peer_user.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef __linux__
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>

#include <cstddef>
#endif

namespace {

// Host-order numbers at a fixed offset of a kernel record.
uint16_t getHost16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
uint32_t getHost32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The netlink header: length, type, then flags, sequence number and port id.
constexpr size_t kNlLength = 0;
constexpr size_t kNlType = 4;
constexpr size_t kNlHeaderSize = 16;
// An error message's errno (negative), after the header.
constexpr size_t kNlErrorCode = 0;
constexpr size_t kNlErrorSize = 4;
// The answer (inet_diag_msg) after the header: the owner and the socket's inode.
constexpr size_t kMsgUid = 64;
constexpr size_t kMsgInode = 68;
constexpr size_t kMsgSize = 72;
// Message types of the netlink protocol.
constexpr uint16_t kNlmsgError = 2;
constexpr uint16_t kNlmsgDone = 3;
constexpr uint16_t kSockDiagByFamily = 20;

#ifdef __linux__
void putHost16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, sizeof v);
}
void putHost32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, sizeof v);
}

constexpr size_t kNlFlags = 6;
constexpr size_t kNlSequence = 8;
constexpr size_t kNlPortId = 12;
// The lookup request (inet_diag_req_v2) after the header.
constexpr size_t kReqFamily = 0;
constexpr size_t kReqProtocol = 1;
constexpr size_t kReqStates = 4;
constexpr size_t kReqSourcePort = 8;
constexpr size_t kReqDestinationPort = 10;
constexpr size_t kReqSource = 12;
constexpr size_t kReqDestination = 28;
constexpr size_t kReqInterface = 44;
constexpr size_t kReqCookie = 48;
constexpr size_t kReqSize = 56;
constexpr uint16_t kNlmRequest = 1;
constexpr uint32_t kNoCookie = ~0u;

static_assert(offsetof(nlmsghdr, nlmsg_len) == kNlLength);
static_assert(offsetof(nlmsghdr, nlmsg_type) == kNlType);
static_assert(offsetof(nlmsghdr, nlmsg_flags) == kNlFlags);
static_assert(offsetof(nlmsghdr, nlmsg_seq) == kNlSequence);
static_assert(offsetof(nlmsghdr, nlmsg_pid) == kNlPortId);
static_assert(sizeof(nlmsghdr) == kNlHeaderSize);
static_assert(offsetof(nlmsgerr, error) == kNlErrorCode);
static_assert(offsetof(inet_diag_req_v2, sdiag_family) == kReqFamily);
static_assert(offsetof(inet_diag_req_v2, sdiag_protocol) == kReqProtocol);
static_assert(offsetof(inet_diag_req_v2, idiag_states) == kReqStates);
static_assert(offsetof(inet_diag_req_v2, id) + offsetof(inet_diag_sockid, idiag_sport) ==
              kReqSourcePort);
static_assert(offsetof(inet_diag_req_v2, id) + offsetof(inet_diag_sockid, idiag_dport) ==
              kReqDestinationPort);
static_assert(offsetof(inet_diag_req_v2, id) + offsetof(inet_diag_sockid, idiag_src) ==
              kReqSource);
static_assert(offsetof(inet_diag_req_v2, id) + offsetof(inet_diag_sockid, idiag_dst) ==
              kReqDestination);
static_assert(offsetof(inet_diag_req_v2, id) + offsetof(inet_diag_sockid, idiag_if) ==
              kReqInterface);
static_assert(offsetof(inet_diag_req_v2, id) + offsetof(inet_diag_sockid, idiag_cookie) ==
              kReqCookie);
static_assert(sizeof(inet_diag_req_v2) == kReqSize);
static_assert(offsetof(inet_diag_msg, idiag_uid) == kMsgUid);
static_assert(offsetof(inet_diag_msg, idiag_inode) == kMsgInode);
static_assert(sizeof(inet_diag_msg) == kMsgSize);
static_assert(NLMSG_ERROR == kNlmsgError && NLMSG_DONE == kNlmsgDone);
static_assert(SOCK_DIAG_BY_FAMILY == kSockDiagByFamily && NLM_F_REQUEST == kNlmRequest);
static_assert(INET_DIAG_NOCOOKIE == kNoCookie);

// The longest line of /proc/net/tcp6 is some 170 characters; a longer one is no socket's.
constexpr size_t kTableLineMax = 512;
#endif

size_t addressSize(int family) {
    return family == AF_INET6 ? 16 : 4;
}

PeerUserAnswer unknown(int32_t error) {
    return {PeerUser::Unknown, 0, error};
}


// The next field of a table line, separated by blanks.
std::string_view nextField(std::string_view& line) {
    size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    size_t end = start;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\n') ++end;
    const std::string_view field = line.substr(start, end - start);
    line.remove_prefix(end);
    return field;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool parseHex(std::string_view text, uint32_t& value) {
    if (text.empty() || text.size() > 8) return false;
    value = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

bool parseDecimal(std::string_view text, uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// "0100007F:1F90": the address as the kernel prints it, each 32-bit word of the wire bytes
// read in host order, then the port.
bool parseTableEnd(std::string_view text, int family, uint8_t* address, uint16_t& port) {
    const size_t words = addressSize(family) / 4;
    if (text.size() != words * 8 + 5 || text[words * 8] != ':') return false;
    for (size_t w = 0; w < words; ++w) {
        uint32_t word = 0;
        if (!parseHex(text.substr(w * 8, 8), word)) return false;
        std::memcpy(address + w * 4, &word, sizeof word);
    }
    uint32_t number = 0;
    if (!parseHex(text.substr(words * 8 + 1), number) || number > 0xFFFF) return false;
    port = static_cast<uint16_t>(number);
    return true;
}

#ifdef __linux__

PeerUserAnswer verdict(const SocketOwner& owner) {
    if (owner.inode == 0) return {PeerUser::Gone, 0, 0};
    return {owner.uid == geteuid() ? PeerUser::Same : PeerUser::Other, owner.uid, 0};
}

// The ends of the socket at the other end of `fd`: its own are `fd`'s peer, its peer is `fd`.
// A connection between IPv4-mapped IPv6 addresses is keyed as IPv4, as the kernel looks it up.
bool peerSocketEnds(int fd, SocketEnds& ends, int32_t& error) {
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t size = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        error = errno;
        return false;
    }
    size = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) {
        error = errno;
        return false;
    }
    ends = {};
    if (local.ss_family == AF_INET && peer.ss_family == AF_INET) {
        sockaddr_in l;
        sockaddr_in p;
        std::memcpy(&l, &local, sizeof l);
        std::memcpy(&p, &peer, sizeof p);
        ends.family = AF_INET;
        std::memcpy(ends.address, &p.sin_addr, 4);
        ends.port = ntohs(p.sin_port);
        std::memcpy(ends.remoteAddress, &l.sin_addr, 4);
        ends.remotePort = ntohs(l.sin_port);
        return true;
    }
    if (local.ss_family == AF_INET6 && peer.ss_family == AF_INET6) {
        sockaddr_in6 l;
        sockaddr_in6 p;
        std::memcpy(&l, &local, sizeof l);
        std::memcpy(&p, &peer, sizeof p);
        const bool mapped = IN6_IS_ADDR_V4MAPPED(&l.sin6_addr) && IN6_IS_ADDR_V4MAPPED(&p.sin6_addr);
        ends.family = mapped ? AF_INET : AF_INET6;
        const size_t from = mapped ? 12 : 0;
        const size_t n = addressSize(ends.family);
        std::memcpy(ends.address, p.sin6_addr.s6_addr + from, n);
        ends.port = ntohs(p.sin6_port);
        std::memcpy(ends.remoteAddress, l.sin6_addr.s6_addr + from, n);
        ends.remotePort = ntohs(l.sin6_port);
        return true;
    }
    error = EAFNOSUPPORT;
    return false;
}

// IPv4 ends as a dual-stack IPv6 socket holds them: ::ffff:a.b.c.d.
SocketEnds mappedEnds(const SocketEnds& ends) {
    SocketEnds m = ends;
    m.family = AF_INET6;
    std::memset(m.address, 0, sizeof m.address);
    std::memset(m.remoteAddress, 0, sizeof m.remoteAddress);
    m.address[10] = m.address[11] = 0xFF;
    m.remoteAddress[10] = m.remoteAddress[11] = 0xFF;
    std::memcpy(m.address + 12, ends.address, 4);
    std::memcpy(m.remoteAddress + 12, ends.remoteAddress, 4);
    return m;
}

// 1 with the owner, 0 when no such socket was found, -1 with `error` otherwise.
int lookUpByDiag(const SocketEnds& ends, SocketOwner& owner, int32_t& error) {
    const int nl = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (nl < 0) {
        error = errno;
        return -1;
    }
    // The kernel answers within the send; the time-out only guards against a kernel that
    // does not answer at all.
    const timeval patience{1, 0};
    setsockopt(nl, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    uint8_t request[kNlHeaderSize + kReqSize] = {};
    putHost32(request + kNlLength, sizeof request);
    putHost16(request + kNlType, kSockDiagByFamily);
    putHost16(request + kNlFlags, kNlmRequest);
    putHost32(request + kNlSequence, 1);
    uint8_t* r = request + kNlHeaderSize;
    r[kReqFamily] = static_cast<uint8_t>(ends.family);
    r[kReqProtocol] = IPPROTO_TCP;
    putHost32(r + kReqStates, ~0u);
    const uint16_t sourcePort = htons(ends.port);
    const uint16_t destinationPort = htons(ends.remotePort);
    std::memcpy(r + kReqSourcePort, &sourcePort, 2);
    std::memcpy(r + kReqDestinationPort, &destinationPort, 2);
    std::memcpy(r + kReqSource, ends.address, addressSize(ends.family));
    std::memcpy(r + kReqDestination, ends.remoteAddress, addressSize(ends.family));
    putHost32(r + kReqInterface, 0);
    putHost32(r + kReqCookie, kNoCookie);
    putHost32(r + kReqCookie + 4, kNoCookie);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    int result = -1;
    if (sendto(nl, request, sizeof request, 0, reinterpret_cast<const sockaddr*>(&kernel),
               sizeof kernel) != static_cast<ssize_t>(sizeof request)) {
        error = errno;
    } else {
        uint8_t reply[8192];
        ssize_t got = -1;
        do {
            got = recv(nl, reply, sizeof reply, 0);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            error = errno;
        } else {
            result = socketOwnerInDiagReply(reply, static_cast<size_t>(got), owner, error);
        }
    }
    close(nl);
    return result;
}

// 1 with the owner, 0 when the table has no such socket, -1 with `error` when it cannot be read.
int lookUpInTable(const char* table, const SocketEnds& ends, SocketOwner& owner,
                  int32_t& error) {
    std::FILE* file = std::fopen(table, "re");
    if (file == nullptr) {
        error = errno;
        return -1;
    }
    char line[kTableLineMax];
    int result = 0;
    bool whole = true;  // the last piece read ended its line
    while (result == 0 && std::fgets(line, sizeof line, file) != nullptr) {
        const size_t length = std::strlen(line);
        const bool first = whole;
        whole = length > 0 && line[length - 1] == '\n';
        // A piece of a line too long to be a socket's is skipped with the rest of it.
        if (first && whole && socketOwnerInTableLine(std::string_view(line, length), ends, owner)) {
            result = 1;
        }
    }
    if (result == 0 && std::ferror(file)) {
        error = EIO;
        result = -1;
    }
    std::fclose(file);
    return result;
}

int lookUpInTables(const SocketEnds& ends, SocketOwner& owner, int32_t& error) {
    if (ends.family == AF_INET6) return lookUpInTable("/proc/net/tcp6", ends, owner, error);
    const int v4 = lookUpInTable("/proc/net/tcp", ends, owner, error);
    if (v4 != 0) return v4;
    // A dual-stack IPv6 socket that reached an IPv4 address is listed with mapped addresses.
    int32_t v6Error = 0;
    const int v6 = lookUpInTable("/proc/net/tcp6", mappedEnds(ends), owner, v6Error);
    // A computer without IPv6 has no tcp6 table: the IPv4 one has answered.
    return v6 < 0 ? 0 : v6;
}

// The answer of one of the kernel's two ways to the owner of the peer's socket.
PeerUserAnswer answerBy(int fd, int (*lookUp)(const SocketEnds&, SocketOwner&, int32_t&)) {
    SocketEnds ends;
    int32_t error = 0;
    if (!peerSocketEnds(fd, ends, error)) return unknown(error);
    SocketOwner owner{};
    const int found = lookUp(ends, owner, error);
    if (found < 0) return unknown(error);
    if (found == 0) return {PeerUser::Gone, 0, 0};
    return verdict(owner);
}

#endif

}  // namespace

bool socketOwnerInTableLine(std::string_view line, const SocketEnds& ends, SocketOwner& owner) {
    if (ends.family != AF_INET && ends.family != AF_INET6) return false;
    // "sl: local remote st tx:rx tr:when retrnsmt uid timeout inode ..."
    std::string_view rest = line;
    const std::string_view number = nextField(rest);
    if (number.empty() || number.back() != ':') return false;
    uint8_t address[16] = {};
    uint8_t remote[16] = {};
    uint16_t port = 0;
    uint16_t remotePort = 0;
    if (!parseTableEnd(nextField(rest), ends.family, address, port)) return false;
    if (!parseTableEnd(nextField(rest), ends.family, remote, remotePort)) return false;
    const size_t n = addressSize(ends.family);
    if (port != ends.port || remotePort != ends.remotePort ||
        std::memcmp(address, ends.address, n) != 0 ||
        std::memcmp(remote, ends.remoteAddress, n) != 0) {
        return false;
    }
    for (int skip = 0; skip < 4; ++skip) nextField(rest);  // state, queues, timer, retransmits
    uint64_t uid = 0;
    if (!parseDecimal(nextField(rest), uid) || uid > 0xFFFFFFFFu) return false;
    nextField(rest);  // the time-out
    uint64_t inode = 0;
    if (!parseDecimal(nextField(rest), inode)) return false;
    owner.uid = static_cast<uint32_t>(uid);
    owner.inode = inode;
    return true;
}

int socketOwnerInDiagReply(const uint8_t* bytes, size_t length, SocketOwner& owner,
                           int32_t& error) {
    size_t at = 0;
    while (length - at >= kNlHeaderSize) {
        const uint8_t* m = bytes + at;
        const uint32_t size = getHost32(m + kNlLength);
        if (size < kNlHeaderSize || size > length - at) break;
        const uint16_t type = getHost16(m + kNlType);
        if (type == kSockDiagByFamily) {
            if (size < kNlHeaderSize + kMsgSize) break;
            owner.uid = getHost32(m + kNlHeaderSize + kMsgUid);
            owner.inode = getHost32(m + kNlHeaderSize + kMsgInode);
            return 1;
        }
        if (type == kNlmsgDone) return 0;
        if (type == kNlmsgError) {
            if (size < kNlHeaderSize + kNlErrorSize) break;
            const int32_t code =
                static_cast<int32_t>(getHost32(m + kNlHeaderSize + kNlErrorCode));
            if (code == -ENOENT) return 0;
            if (code != 0) {
                // A code below INT32_MIN + 1 cannot be negated; it is no errno anyway.
                error = code < 0 && code > -4096 ? -code : EPROTO;
                return -1;
            }
        }
        // Messages are aligned to four bytes.
        const size_t step = (static_cast<size_t>(size) + 3) & ~size_t{3};
        if (step > length - at) break;
        at += step;
    }
    error = EPROTO;
    return -1;
}

PeerUserAnswer peerUserBySockDiag(int fd) {
#ifdef __linux__
    return answerBy(fd, lookUpByDiag);
#else
    (void)fd;
    return unknown(ENOSYS);
#endif
}

PeerUserAnswer peerUserByProcTable(int fd) {
#ifdef __linux__
    return answerBy(fd, lookUpInTables);
#else
    (void)fd;
    return unknown(ENOSYS);
#endif
}

PeerUserAnswer peerUser(int fd) {
    const PeerUserAnswer byDiag = peerUserBySockDiag(fd);
    // The diag module says "no such socket" also when it has no TCP handler: the tables tell.
    if (byDiag.verdict != PeerUser::Unknown && byDiag.verdict != PeerUser::Gone) return byDiag;
    const PeerUserAnswer byTable = peerUserByProcTable(fd);
    if (byTable.verdict == PeerUser::Unknown && byDiag.verdict == PeerUser::Gone) return byDiag;
    return byTable;
}
