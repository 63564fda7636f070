// Who owns the other end of a loopback connection, asked of the kernel both ways (sock_diag and
// the /proc tables) on real connections: this process's own, one whose program closed it
// already, one of IPv6, and, when the test runs as root, one of the user nobody. Then the
// readers of the kernel's answers on the bytes and lines it writes.
#include "link/peer_user.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "other_user.h"

namespace {

// One way of asking, with the name SCOPED_TRACE adds to a failure. The connection tests loop over
// kWays, so each of them puts the same question to all three and expects the same answer.
struct Way {
    const char* name;
    PeerUserAnswer (*ask)(int fd);
};

const Way kWays[] = {
    {"sock_diag, then the tables", peerUser},
    {"sock_diag", peerUserBySockDiag},
    {"/proc/net/tcp and tcp6", peerUserByProcTable},
};

// A listener on the loopback of `family`, its port in `port`; -1 when there is none.
int listenOn(int family, uint16_t& port) {
    // SOCK_CLOEXEC keeps the descriptor out of a program started by exec, where a copy left open
    // would keep the socket alive after close here.
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Large enough and aligned for either family, so bind and getsockname below can be written
    // once for both.
    sockaddr_storage where{};
    socklen_t size = 0;
    if (family == AF_INET) {
        // The port stays zero, which asks the kernel for a free one. The typed address is filled
        // first and then copied as bytes into the shared storage.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::memcpy(&where, &a, sizeof a);
        size = sizeof a;
    } else {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        std::memcpy(&where, &a, sizeof a);
        size = sizeof a;
    }
    // The order matters: bind takes the free port, and getsockname then writes the address with
    // that port over `where`. `size` goes in as the room there and comes out as the length. A
    // failure of any of the three closes the socket, so a caller given -1 has nothing to release.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&where), size) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size) != 0) {
        close(fd);
        return -1;
    }
    // The kernel keeps the port in network order. It is handed out in host order, and connectTo
    // turns it back with htons.
    port = ntohs(family == AF_INET ? reinterpret_cast<const sockaddr_in*>(&where)->sin_port
                                   : reinterpret_cast<const sockaddr_in6*>(&where)->sin6_port);
    return fd;
}

// Connects without anyone accepting yet: on the loopback, connect returns once the kernel has put
// the finished connection in the listener's queue, so one thread can call this and then
// acceptFrom. The caller owns the descriptor, which is returned even after a failed connect.
int connectTo(int family, uint16_t port) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int done = -1;
    if (family == AF_INET) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        done = connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        a.sin6_port = htons(port);
        done = connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns int. A failed connect is recorded and the test goes on.
    EXPECT_EQ(done, 0) << std::strerror(errno);
    return fd;
}

// Accepts within ten seconds; -1 otherwise.
int acceptFrom(int listener) {
    // poll gives 1 when a connection waits, 0 when the time is up and -1 on an error, so the one
    // comparison covers both failures. Without the limit a client that never came would hang the
    // test in accept.
    pollfd watch{listener, POLLIN, 0};
    if (poll(&watch, 1, 10000) != 1) return -1;
    // On Linux an accepted socket does not take close-on-exec from its listener, so the flag is
    // asked for again here.
    return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// Both ends belong to this process, so the expected owner is known without asking the kernel. The
// question is put through the accepted end, `served`, about the owner of `client`, which therefore
// has to stay open until all the ways have answered.
TEST(PeerUserTest, ALoopbackPeerOfThisProcessIsTheSameUserBothWaysOnIpv4AndIpv6) {
    for (const int family : {AF_INET, AF_INET6}) {
        SCOPED_TRACE(family == AF_INET ? "IPv4" : "IPv6");
        uint16_t port = 0;
        const int listener = listenOn(family, port);
        if (listener < 0) {
            // No IPv4 loopback stops the test, while a computer without IPv6 passes this check,
            // prints the note and goes on.
            ASSERT_EQ(family, AF_INET6) << "no IPv4 loopback";
            std::printf("this computer has no IPv6 loopback: only IPv4 was asked\n");
            continue;
        }
        const int client = connectTo(family, port);
        const int served = acceptFrom(listener);
        ASSERT_GE(served, 0);
        for (const Way& way : kWays) {
            SCOPED_TRACE(way.name);
            const PeerUserAnswer answer = way.ask(served);
            EXPECT_EQ(answer.verdict, PeerUser::Same) << "error " << answer.error;
            // A socket takes its owner from the identity its process acts under, so this compares
            // with the effective uid and not the real one.
            EXPECT_EQ(answer.uid, geteuid());
        }
        close(served);
        close(client);
        close(listener);
    }
}

// The program closed its end before the connection was taken: no one holds the socket, so its
// owner cannot be told (and the kernel would name root for a socket in its time-wait).
TEST(PeerUserTest, APeerClosedBeforeItWasTakenIsGoneBothWays) {
    uint16_t port = 0;
    const int listener = listenOn(AF_INET, port);
    ASSERT_GE(listener, 0);
    // The client is closed between connect and accept, and that order is the case. The handshake
    // is already finished, so the connection still waits in the queue and acceptFrom gets it
    // although its other end is closed.
    close(connectTo(AF_INET, port));
    const int served = acceptFrom(listener);
    ASSERT_GE(served, 0);
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(way.ask(served).verdict, PeerUser::Gone);
    }
    close(served);
    close(listener);
}

// Giving a client another uid takes root, so without it the test is skipped and does not fail.
TEST(PeerUserTest, APeerOfTheUserNobodyIsAnotherUserBothWays) {
    if (!OtherUserClient::possible()) {
        GTEST_SKIP() << "not run as root: no client of another user can be made here";
    }
    uint16_t port = 0;
    const int listener = listenOn(AF_INET, port);
    ASSERT_GE(listener, 0);
    OtherUserClient nobody(port, {});
    const int served = acceptFrom(listener);
    ASSERT_GE(served, 0);
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        const PeerUserAnswer answer = way.ask(served);
        EXPECT_EQ(answer.verdict, PeerUser::Other) << "error " << answer.error;
        // The uid is checked beside the verdict, since a wrong owner that is merely not this user
        // would also give Other.
        EXPECT_EQ(answer.uid, kNobody);
    }
    close(served);
    EXPECT_TRUE(nobody.received(nullptr));
    close(listener);
}

// A fresh socket has no peer to look up. Each way has to say so with ENOTCONN, the error the
// system gives for a peer asked of an unconnected socket, and not with Gone, which stands for a
// peer that was there.
TEST(PeerUserTest, ASocketThatIsNotConnectedHasNoKnownOwner) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        const PeerUserAnswer answer = way.ask(fd);
        EXPECT_EQ(answer.verdict, PeerUser::Unknown);
        EXPECT_EQ(answer.error, ENOTCONN);
    }
    close(fd);
}

// A /proc/net/tcp address as the kernel prints it: each 32-bit word of the wire bytes read in
// host order, in hexadecimal.
std::string tableAddress(const uint8_t* bytes, size_t size) {
    std::string out;
    // `size` must be a multiple of 4, here 4 for IPv4 and 16 for IPv6, or the last memcpy would
    // read past the address.
    for (size_t i = 0; i < size; i += 4) {
        uint32_t word = 0;
        std::memcpy(&word, bytes + i, 4);
        // Eight digits and the closing zero.
        char text[9];
        std::snprintf(text, sizeof text, "%08X", word);
        out += text;
    }
    return out;
}

// Each case gives the reader one line and the two ends sought. In a line the first address is the
// local end and the second the remote one, so `address` and `port` must match the first pair and
// the remote fields the second.
TEST(PeerUserTest, TableLinesGiveTheOwnerOnlyOfTheSocketWithTheseEnds) {
    SocketEnds v4{};
    v4.family = AF_INET;
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(v4.address, loopback, 4);
    std::memcpy(v4.remoteAddress, loopback, 4);
    // Ports are held in host order and the table prints them as plain hexadecimal, so 0x9C3E is
    // looked for as 9C3E.
    v4.port = 0x9C3E;
    v4.remotePort = 0xA5B2;
    const std::string lo = tableAddress(loopback, 4);
    SocketEnds v6{};
    v6.family = AF_INET6;
    // The address ::1, fifteen zero bytes and a one. The array was zeroed with the rest of v6.
    v6.address[15] = 1;
    v6.remoteAddress[15] = 1;
    // In the table 40000 reads 9C40 and 23130 reads 5A5A, the ports in the IPv6 line below.
    v6.port = 40000;
    v6.remotePort = 23130;
    const std::string lo6 = tableAddress(v6.address, 16);
    // The columns between the state and the uid: the queues, the timer and the retransmits.
    // Whatever a case puts after it is read as uid, timeout and inode.
    const std::string tail = " 00000000:00000000 00:00000000 00000000 ";
    // `uid` and `inode` count only in cases with `found` true. The others carry zeros that nothing
    // compares.
    struct Case {
        const char* what;
        const SocketEnds* ends;
        std::string line;
        bool found;
        uint32_t uid;
        uint64_t inode;
    };
    // A time-wait line is still found, and its inode of 0 is what tells it from a held socket. The
    // IPv6 addresses in the IPv4 case carry the right ports, so the address alone must rule them
    // out. 4294967296 is 2 to the power 32: cut to 32 bits it would become uid 0 and name root, so
    // the line has to be refused.
    const Case cases[] = {
        {"IPv4", &v4, "   7: " + lo + ":9C3E " + lo + ":A5B2 01" + tail + "65534        0 4021 1 0",
         true, 65534, 4021},
        {"time-wait: no inode", &v4, "   7: " + lo + ":9C3E " + lo + ":A5B2 06" + tail +
         "    0        0 0 3 0", true, 0, 0},
        {"IPv6", &v6, "   0: " + lo6 + ":9C40 " + lo6 + ":5A5A 01" + tail + " 1000 0 99 1",
         true, 1000, 99},
        {"another port", &v4, "   7: " + lo + ":9C3F " + lo + ":A5B2 01" + tail + "0 0 1 1",
         false, 0, 0},
        {"the ends turned round", &v4, "   7: " + lo + ":A5B2 " + lo + ":9C3E 01" + tail +
         "0 0 1 1", false, 0, 0},
        {"IPv6 ends in the IPv4 table", &v4, "   0: " + lo6 + ":9C3E " + lo6 + ":A5B2 01" + tail +
         "0 0 1 1", false, 0, 0},
        {"the heading", &v4, "  sl  local_address rem_address   st tx_queue rx_queue tr "
         "tm->when retrnsmt   uid  timeout inode", false, 0, 0},
        {"cut after the addresses", &v4, "   7: " + lo + ":9C3E " + lo + ":A5B2 01", false, 0, 0},
        {"a uid beyond 32 bits", &v4, "   7: " + lo + ":9C3E " + lo + ":A5B2 01" + tail +
         "4294967296 0 1 1", false, 0, 0},
        {"not hexadecimal", &v4, "   7: 0100007G:9C3E " + lo + ":A5B2 01" + tail + "0 0 1 1",
         false, 0, 0},
        {"empty", &v4, "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value that no case expects, so a reader that reports a find without filling in both
        // fields fails instead of matching a zero by luck.
        SocketOwner owner{12345, 12345};
        EXPECT_EQ(socketOwnerInTableLine(c.line, *c.ends, owner), c.found) << c.line;
        if (c.found) {
            EXPECT_EQ(owner.uid, c.uid);
            EXPECT_EQ(owner.inode, c.inode);
        }
    }
}

// A netlink message: its header (length, type, flags, sequence, port) and `body`.
std::vector<uint8_t> netlinkMessage(uint16_t type, const std::vector<uint8_t>& body,
                                    uint32_t length = 0) {
    // Sixteen zeroed header bytes. Only length and type are written, in host order as netlink has
    // them, so flags, sequence and port stay zero.
    std::vector<uint8_t> m(16);
    // A `length` of 0 stands for the true size, such as 16 + 72 = 88 for an answer. Any other
    // value is written as given while the bytes stay the same, which is how the cases make a
    // header that lies about its message.
    const uint32_t size = length ? length : static_cast<uint32_t>(16 + body.size());
    std::memcpy(m.data(), &size, 4);
    std::memcpy(m.data() + 4, &type, 2);
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// An answer of the kernel's full size, 72 bytes, with the uid at offset 64 and the inode at 68 as
// its last fields. What lies between the state and the uid stays zero.
std::vector<uint8_t> diagAnswer(uint32_t uid, uint32_t inode) {
    std::vector<uint8_t> body(72);
    body[0] = AF_INET;
    body[1] = 1;  // established
    std::memcpy(body.data() + 64, &uid, 4);
    std::memcpy(body.data() + 68, &inode, 4);
    return body;
}

// The code comes first, a negative errno or 0 for an acknowledgement, followed by room for the
// 16-byte header of the request that the kernel sends back.
std::vector<uint8_t> errorBody(int32_t code) {
    std::vector<uint8_t> body(20);
    std::memcpy(body.data(), &code, 4);
    return body;
}

TEST(PeerUserTest, DiagRepliesGiveTheOwnerNoSocketOrTheKernelsError) {
    // `result` is 1 for an owner, 0 for no such socket and -1 for an error. `uid` is compared only
    // with the first and `error` only with the last.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int result;
        uint32_t uid;
        int32_t error;
    };
    // The acknowledgement is 16 + 20 = 36 bytes, a multiple of 4, so the answer can follow without
    // padding. The reader has to step over the first message to reach the owner in the second.
    std::vector<uint8_t> ackThenAnswer = netlinkMessage(2, errorBody(0));
    const std::vector<uint8_t> answer = netlinkMessage(20, diagAnswer(1000, 77));
    ackThenAnswer.insert(ackThenAnswer.end(), answer.begin(), answer.end());
    // The kernel's own errno is passed on with its sign turned, while a malformed message gives
    // EPROTO. INT32_MIN has no positive counterpart in 32 bits, so it cannot simply be negated.
    // The cut-short answer has 40 bytes of body where 72 are needed. The false lengths, 4096 and
    // 8, are one beyond the 88 bytes present and one below the 16 of a header.
    const Case cases[] = {
        {"an answer", netlinkMessage(20, diagAnswer(65534, 4021)), 1, 65534, 0},
        {"an acknowledgement, then an answer", ackThenAnswer, 1, 1000, 0},
        {"no such socket", netlinkMessage(2, errorBody(-ENOENT)), 0, 0, 0},
        {"the end of the answers", netlinkMessage(3, {0, 0, 0, 0}), 0, 0, 0},
        {"not permitted", netlinkMessage(2, errorBody(-EPERM)), -1, 0, EPERM},
        {"an error code that is no errno", netlinkMessage(2, errorBody(INT32_MIN)), -1, 0,
         EPROTO},
        {"an answer cut short", netlinkMessage(20, std::vector<uint8_t>(40)), -1, 0, EPROTO},
        {"a length beyond the bytes", netlinkMessage(20, diagAnswer(0, 1), 4096), -1, 0, EPROTO},
        {"a length below a header", netlinkMessage(20, diagAnswer(0, 1), 8), -1, 0, EPROTO},
        {"a header cut short", {1, 2, 3}, -1, 0, EPROTO},
        {"nothing", {}, -1, 0, EPROTO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SocketOwner owner{};
        int32_t error = 0;
        EXPECT_EQ(socketOwnerInDiagReply(c.bytes.data(), c.bytes.size(), owner, error), c.result);
        if (c.result == 1) {
            EXPECT_EQ(owner.uid, c.uid);
        }
        if (c.result < 0) {
            EXPECT_EQ(error, c.error);
        }
    }
}

}  // namespace
