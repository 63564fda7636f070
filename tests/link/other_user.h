// A program of another user of this computer, for the tests of who may use a loopback
// service: a child process that drops to `nobody` (uid and gid 65534), connects to a loopback
// port, sends its bytes and reads until the other end closes or its reply is whole. Only root
// can make one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

inline constexpr uint32_t kNobody = 65534;

class OtherUserClient {
public:
    // True when this process may run a client as another user (it runs as root).
    static bool possible();

    // Forks the client for 127.0.0.1:`port`; it sends `bytes` once connected and leaves once
    // `reply` bytes have come back (or the other end closed).
    OtherUserClient(uint16_t port, std::vector<uint8_t> bytes, size_t reply = 0);
    ~OtherUserClient();
    OtherUserClient(const OtherUserClient&) = delete;
    OtherUserClient& operator=(const OtherUserClient&) = delete;

    // Runs `meanwhile` (a poll of the served link) until the client has ended, at most
    // `waitMs`: what it received before it left, or nothing when it did not end,
    // could not drop to nobody or could not connect (ADD_FAILURE says which).
    std::optional<std::vector<uint8_t>> received(const std::function<void()>& meanwhile,
                                                 int waitMs = 10000);

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
};
