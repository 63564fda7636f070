/*
 * Speaks the PC side of a request-and-reply protocol over one TCP connection. Each request goes
 * out as a 4-byte header with an optional payload, and the functions below the session class pair
 * it with a reply whose length is fixed or announced by bytes read first. Sizes and counts travel
 * high byte first. The socket never blocks: sending and receiving try first, then poll against a
 * deadline. Replies carry no request number, so they are matched to requests purely by order, and
 * each one must be read completely before the next request is sent.
 */
#include "link_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/link_protocol.h"
#include "storage/trace_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative time-out as an endless wait. With 0 it still checks
// the socket once, so data already there is taken even after the deadline.
int msLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The terminating zero is part of the payload, so it counts in the request's length and in the
// size the delete reply is checked against; in a byte sum it adds nothing.
std::vector<uint8_t> pathPayload(const std::string& path) {
    std::vector<uint8_t> p(path.begin(), path.end());
    p.push_back(0);
    return p;
}

bool request(LinkSession& s, uint8_t command, uint8_t moreFlag, const std::vector<uint8_t>& payload,
             std::string& error) {
    return s.send(command, moreFlag, payload.data(), payload.size(), error);
}

uint16_t bigEndian16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// A 4-byte reply: `command` and a 24-bit byte sum of `what` that must match `expected`; a
// reply that does not come gets `hint` added to its error.
bool expectSum(LinkSession& s, uint8_t command, uint32_t expected, const std::string& what,
               const std::string& hint, std::string& error) {
    // The sum follows the command byte, high byte first: 01 02 03 is 65536 + 512 + 3 = 66051.
    uint8_t reply[4];
    if (!s.receive(reply, sizeof reply, error)) {
        if (!hint.empty()) error += " (" + hint + ")";
        return false;
    }
    const uint32_t sum = uint32_t(reply[1]) << 16 | uint32_t(reply[2]) << 8 | reply[3];
    if (reply[0] != command) {
        error = "unexpected reply to " + what + ": command byte " + std::to_string(reply[0]);
        return false;
    }
    if (sum != expected) {
        error = "byte sum of " + what + " does not match: sent " + std::to_string(expected) +
                ", the instrument counted " + std::to_string(sum);
        return false;
    }
    return true;
}

// Appends the 32-byte name slots of a listing reply.
void takeSlots(const std::vector<uint8_t>& slots, bool directories, std::vector<ListedName>& out) {
    // The reply has one folder flag for the whole listing, so every name gets the same one.
    // strnlen stops at 32, so a name that fills its slot without a terminating zero does not run
    // into the next slot.
    for (size_t at = 0; at + 32 <= slots.size(); at += 32) {
        const char* name = reinterpret_cast<const char*>(slots.data() + at);
        out.push_back({std::string(name, strnlen(name, 32)), directories});
    }
}

bool receiveSlots(LinkSession& s, uint16_t bytes, std::vector<uint8_t>& slots, std::string& error) {
    // Checked before the resize, so that a size from the wire neither splits a slot nor goes past
    // what one reply may hold. 96 bytes are three names; 0 is accepted and leaves the slots empty.
    if (bytes % 32 != 0 || bytes > kLinkSlotsPerReply * 32) {
        error = "malformed listing reply: " + std::to_string(bytes) + " bytes of names";
        return false;
    }
    slots.resize(bytes);
    return s.receive(slots.data(), bytes, error);
}

}  // namespace

LinkSession::~LinkSession() {
    close();
}

// Drops any earlier connection first. The descriptor is kept in fd_ only once the connection
// stands, so a failed attempt leaves the session closed and close() has nothing to say goodbye on.
bool LinkSession::open(const std::string& host, uint16_t port, int timeoutMs, std::string& error) {
    close();
    timeoutMs_ = timeoutMs;
    peer_ = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0) {
        error = "cannot connect to " + peer_ + ": " + gai_strerror(lookup);
        return false;
    }
    // Non-blocking from the start: connect returns at once and can be timed with poll, and later
    // reads and writes report EAGAIN instead of hanging past their deadline.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        freeaddrinfo(found);
        error = "cannot connect to " + peer_ + ": " + std::strerror(errno);
        return false;
    }
    int failure = 0;
    if (connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        failure = errno;
        // The attempt is still under way. The socket turns writable when it ends, whether well or
        // badly, so SO_ERROR is read for the outcome; it overwrites EINPROGRESS in `failure`, with
        // 0 for success.
        if (failure == EINPROGRESS) {
            pollfd watch{fd, POLLOUT, 0};
            const int ready = poll(&watch, 1, timeoutMs);
            socklen_t size = sizeof failure;
            if (ready <= 0) {
                failure = ready == 0 ? ETIMEDOUT : errno;
            } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) {
                failure = errno;
            }
        }
    }
    freeaddrinfo(found);
    if (failure != 0) {
        ::close(fd);
        error = "cannot connect to " + peer_ + ": " + std::strerror(failure);
        return false;
    }
    const int on = 1;
    // Requests are small and each waits for an answer, so they should leave at once rather than be
    // held back to be joined with later data.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fd_ = fd;
    return true;
}

// The goodbye is sent once and its result ignored, since the socket is closed either way.
// MSG_NOSIGNAL keeps a peer that has already gone from ending the program with SIGPIPE. Resetting
// fd_ makes a second call harmless, as when the destructor follows an explicit close.
void LinkSession::close() {
    if (fd_ < 0) return;
    const uint8_t goodbye[4] = {LinkGoodbye, 0, 0, 0};
    ::send(fd_, goodbye, sizeof goodbye, MSG_NOSIGNAL);
    ::close(fd_);
    fd_ = -1;
}

bool LinkSession::send(uint8_t command, uint8_t moreFlag, const uint8_t* payload, size_t length,
                       std::string& error) {
    // The header has 16 bits for the length. 300 bytes, for example, are written as 1 and 44 (256
    // + 44).
    if (length > 65535) {
        error = "payload of " + std::to_string(length) + " bytes does not fit a request";
        return false;
    }
    std::vector<uint8_t> bytes(4 + length);
    bytes[0] = command;
    bytes[1] = moreFlag;
    bytes[2] = static_cast<uint8_t>(length >> 8);
    bytes[3] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(bytes.data() + 4, payload, length);
    // One deadline covers the whole request, however many partial writes it takes.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd watch{fd_, POLLOUT, 0};
            if (poll(&watch, 1, msLeft(deadline)) > 0) continue;
            error = peer_ + " took no request within " + std::to_string(timeoutMs_) + " ms";
            return false;
        }
        error = "lost the connection to " + peer_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Collects the pieces TCP delivers until `length` bytes are there, all under one deadline that
// arriving data does not extend. A length of 0 succeeds without touching the socket, which is how
// an empty file or an empty batch of names passes.
bool LinkSession::receive(uint8_t* into, size_t length, std::string& error) {
    // Cleared on entry, so the flag speaks of this call alone; a closed or broken connection
    // leaves it false.
    timedOut_ = false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    size_t got = 0;
    while (got < length) {
        const ssize_t n = recv(fd_, into + got, length - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) {
            error = peer_ + " closed the connection";
            return false;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            error = "lost the connection to " + peer_ + ": " + std::strerror(errno);
            return false;
        }
        pollfd watch{fd_, POLLIN, 0};
        if (poll(&watch, 1, msLeft(deadline)) <= 0) {
            timedOut_ = true;
            error = "no reply from " + peer_ + " within " + std::to_string(timeoutMs_) + " ms";
            return false;
        }
    }
    return true;
}

uint32_t linkByteSum(const uint8_t* data, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum += data[i];
    // The instrument returns three bytes of sum, so ours is cut to the same width. The largest
    // payload a request can hold sums to at most 65535 x 255 = 16711425, still below 2^24.
    return sum & 0xFFFFFF;
}

bool linkHello(LinkSession& s, uint8_t& module, std::string& error) {
    uint8_t reply[4];
    if (!s.send(LinkHello, 0, nullptr, 0, error) || !s.receive(reply, sizeof reply, error)) {
        return false;
    }
    if (reply[0] != LinkHello) {
        error = "unexpected hello reply: command byte " + std::to_string(reply[0]);
        return false;
    }
    // Only the command byte is checked and bytes 1 and 2 are ignored. `module` keeps its old value
    // on failure.
    module = reply[3];
    return true;
}

bool linkList(LinkSession& s, const std::string& directory, std::vector<ListedName>& names,
              std::string& error) {
    names.clear();
    uint8_t head[5];
    if (!request(s, LinkListDirectory, 0, pathPayload(directory), error) ||
        !s.receive(head, sizeof head, error)) {
        return false;
    }
    // The 5-byte head holds the total count of names, the kind (0 for folders) and the size in
    // bytes of the first batch. Later batches carry only their 2-byte size, so count and kind are
    // kept from here.
    const uint16_t count = bigEndian16(head);
    const bool directories = head[2] == 0;
    std::vector<uint8_t> slots;
    if (!receiveSlots(s, bigEndian16(head + 3), slots, error)) return false;
    takeSlots(slots, directories, names);
    while (names.size() < count) {
        uint8_t length[2];
        if (!s.send(LinkContinue, 0, nullptr, 0, error) || !s.receive(length, 2, error) ||
            !receiveSlots(s, bigEndian16(length), slots, error)) {
            return false;
        }
        // An empty batch ends the listing even when fewer names came than were announced;
        // otherwise the loop would go on asking. The shorter list still counts as success.
        if (slots.empty()) break;
        takeSlots(slots, directories, names);
    }
    return true;
}

bool linkGetTrace(LinkSession& s, const std::string& remote, std::vector<uint8_t>& bytes,
                  std::string& error) {
    const size_t total = kTraceFileSize;
    bytes.assign(total, 0);
    size_t got = 0;
    // The reply states no size, so both sides rely on the fixed one. With blocks of 4096 bytes,
    // nine full ones make 36864 and the tenth brings the remaining 1654 of 38518.
    while (got < total) {
        const bool first = got == 0;
        const bool sent = first ? request(s, LinkReadTrace, 0, pathPayload(remote), error)
                                : s.send(LinkContinue, 0, nullptr, 0, error);
        const size_t block = std::min<size_t>(kLinkBlockSize, total - got);
        if (!sent || !s.receive(bytes.data() + got, block, error)) {
            // The hint fits the first block only: once data has come, the file was evidently
            // opened.
            if (first) error += " (the instrument sends nothing for a file it cannot open)";
            return false;
        }
        got += block;
    }
    return true;
}

bool linkGetSmall(LinkSession& s, const std::string& remote, std::vector<uint8_t>& bytes,
                  std::string& error) {
    uint8_t size[2];
    if (!request(s, LinkReadSmallFile, 0, pathPayload(remote), error) ||
        !s.receive(size, 2, error)) {
        return false;
    }
    // The two size bytes come first and tell how much to wait for; size 0 gives an empty vector
    // and success, so the caller has to find out whether the file exists.
    bytes.resize(bigEndian16(size));
    return s.receive(bytes.data(), bytes.size(), error);
}

bool linkPut(LinkSession& s, const std::string& remote, const std::vector<uint8_t>& bytes,
             std::string& error) {
    const std::vector<uint8_t> path = pathPayload(remote);
    // The flag 1 marks the end of the data. An empty file has no blocks to carry it, so it goes
    // with the name and the loop below does not run.
    if (!request(s, LinkWriteFile, bytes.empty() ? 1 : 0, path, error) ||
        !expectSum(s, LinkWriteFile, linkByteSum(path.data(), path.size()), "the file name",
                   "the instrument sends nothing for a file it cannot create", error)) {
        return false;
    }
    for (size_t at = 0; at < bytes.size(); at += kLinkBlockSize) {
        const size_t block = std::min<size_t>(kLinkBlockSize, bytes.size() - at);
        // 5000 bytes go as 4096 with flag 0 and 904 with flag 1. A size that is an exact multiple,
        // such as 8192, ends on a full block with flag 1, with no empty block after it. Each
        // block's sum is confirmed before the next is sent, so a mismatch stops the transfer
        // there.
        const bool last = at + block >= bytes.size();
        if (!s.send(LinkContinue, last ? 1 : 0, bytes.data() + at, block, error) ||
            !expectSum(s, LinkContinue, linkByteSum(bytes.data() + at, block),
                       "the block at byte " + std::to_string(at), "", error)) {
            return false;
        }
    }
    return true;
}

bool linkDelete(LinkSession& s, const std::string& remote, std::string& error) {
    const std::vector<uint8_t> path = pathPayload(remote);
    uint8_t reply[4];
    if (!request(s, LinkDeleteFile, 0, path, error) || !s.receive(reply, sizeof reply, error)) {
        return false;
    }
    // The reply gives back the length of the path with its zero: for "trace/a.bmp" that is 12. It
    // does not tell whether a file was deleted.
    if (reply[0] != LinkDeleteFile || reply[1] != 0 || bigEndian16(reply + 2) != path.size()) {
        error = "unexpected reply to the delete request";
        return false;
    }
    return true;
}

bool linkMakeDirectory(LinkSession& s, const std::string& remote, std::string& error) {
    const std::vector<uint8_t> path = pathPayload(remote);
    return request(s, LinkMakeDirectory, 0, path, error) &&
           expectSum(s, LinkMakeDirectory, linkByteSum(path.data(), path.size()), "the folder name",
                     "", error);
}

bool linkReload(LinkSession& s, std::string& error) {
    // The reload reply repeats the last reply. A small-file read of the empty name is
    // answered with the size 0 by every instrument and touches nothing, so the repeat is
    // known to be those two bytes.
    std::vector<uint8_t> none;
    if (!linkGetSmall(s, "", none, error)) return false;
    uint8_t reply[2];
    if (!s.send(LinkReload, 0, nullptr, 0, error) || !s.receive(reply, sizeof reply, error)) {
        return false;
    }
    if (reply[0] != 0 || reply[1] != 0) {
        error = "unexpected reply to the reload request";
        return false;
    }
    return true;
}

bool linkScanner(LinkSession& s, std::string& error) {
    uint8_t module = 0;
    // The module byte is read only because the hello delivers it, and is then dropped.
    return s.send(LinkScannerState, 0, nullptr, 0, error) && linkHello(s, module, error);
}

bool linkReferenceLevel(LinkSession& s, uint8_t level, std::string& error) {
    uint8_t module = 0;
    return s.send(LinkSetReferenceLevel, 0, &level, 1, error) && linkHello(s, module, error);
}

bool linkMeasure(LinkSession& s, uint8_t channel, float& level, std::string& error) {
    uint8_t reply[4];
    if (!s.send(LinkMeasureChannel, 0, &channel, 1, error) ||
        !s.receive(reply, sizeof reply, error)) {
        return false;
    }
    // Unlike the sizes, the level comes low byte first, as the bits of a 32-bit float: 00 00 20 C1
    // is 0xC1200000, or -10.0. Building the integer by shifts gives the same result whatever the
    // PC's byte order, and memcpy moves the bits without converting the number.
    const uint32_t bits = uint32_t(reply[0]) | uint32_t(reply[1]) << 8 | uint32_t(reply[2]) << 16 |
                          uint32_t(reply[3]) << 24;
    static_assert(sizeof bits == sizeof level);
    std::memcpy(&level, &bits, sizeof level);
    return true;
}
