// What the kernel tells of a socket's owner: the first byte chooses a sock_diag reply (even)
// or a line of /proc/net/tcp (odd, IPv4) or tcp6 (odd, IPv6 with bit 1); the rest is read as
// it. The readers stay within the bytes and answer only as their header says.
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_instrument.h"
#include "link/peer_user.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // An exact copy, so that a read beyond the input is a read beyond the buffer.
    const std::vector<uint8_t> rest(data + 1, data + size);
    SocketOwner owner{7, 7};
    if ((data[0] & 1) == 0) {
        int32_t error = 0;
        const int r = socketOwnerInDiagReply(rest.data(), rest.size(), owner, error);
        require(r == 1 || r == 0 || r == -1, "the reply reader answers 1, 0 or -1");
        if (r == -1) require(error > 0 && error < 4096, "a failure comes with its errno");
        if (r != 1) require(owner.uid == 7 && owner.inode == 7, "no owner without an answer");
        return 0;
    }
    SocketEnds ends{};
    ends.family = (data[0] & 2) ? AF_INET6 : AF_INET;
    const uint8_t loopback[4] = {127, 0, 0, 1};
    if (ends.family == AF_INET) {
        std::memcpy(ends.address, loopback, 4);
        std::memcpy(ends.remoteAddress, loopback, 4);
    } else {
        ends.address[15] = 1;
        ends.remoteAddress[15] = 1;
    }
    ends.port = 0x9C3E;
    ends.remotePort = 0xA5B2;
    const std::string_view line(reinterpret_cast<const char*>(rest.data()), rest.size());
    if (!socketOwnerInTableLine(line, ends, owner)) {
        require(owner.uid == 7 && owner.inode == 7, "no owner from a line of another socket");
    }
    return 0;
}
