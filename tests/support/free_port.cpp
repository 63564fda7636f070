/*
 * Finds TCP ports for tests that start a listening program. One function lets the kernel pick a
 * loopback port; the other starts from a process id and matches the socket inodes among its
 * descriptors against the kernel's table of IPv4 TCP sockets. Both return the number in host byte
 * order.
 */
#include "free_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

uint16_t freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which asks bind to choose a free one; getsockname then reads back which it
    // chose.
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where);
    socklen_t size = sizeof where;
    getsockname(fd, reinterpret_cast<sockaddr*>(&where), &size);
    close(fd);
    return ntohs(where.sin_port);
}

uint16_t listeningPort(pid_t pid) {
    namespace fs = std::filesystem;
    // The socket inodes the process holds, from its descriptors ("socket:[12345]").
    std::set<std::string> inodes;
    // With an error code, a process that is gone gives an empty loop instead of an exception, and
    // the result is 0.
    std::error_code ec;
    for (const fs::directory_entry& fd :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (!ec && target.rfind("socket:[", 0) == 0 && target.back() == ']') {
            // "socket:[12345]" has 14 characters: skipping 8 and taking 14 - 9 = 5 leaves "12345".
            inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    // Lines of /proc/net/tcp: number, local address:port (hex), remote, state (0A: listening),
    // queues, timer, retransmits, user, time-out, inode.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string number, local, remote, state, queues, timer, retransmits, user, timeout, inode;
        fields >> number >> local >> remote >> state >> queues >> timer >> retransmits >> user >>
            timeout >> inode;
        const size_t colon = local.find(':');
        if (state == "0A" && colon != std::string::npos && inodes.count(inode) != 0) {
            // The port is hexadecimal: "0100007F:1F90" gives 0x1F90 = 8080.
            return static_cast<uint16_t>(std::stoul(local.substr(colon + 1), nullptr, 16));
        }
    }
    return 0;
}
