// A PC on loopback for the link tests: a real TCP peer of the instrument's listener, and a
// fixture that starts the listener on a free loopback port. The test thread plays both
// sides: while it waits for a reply it keeps polling the link, as a shell would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device_fixture.h"

using Bytes = std::vector<uint8_t>;

// A request: header (command, moreFlag, big-endian length) and payload.
Bytes request(uint8_t command, const Bytes& payload = {}, uint8_t moreFlag = 0);
// A request whose payload is `path` and its terminating zero.
Bytes pathRequest(uint8_t command, const std::string& path, uint8_t moreFlag = 0);
// The 24-bit byte sum reply: `command` and the sum, high byte first.
Bytes sumReply(uint8_t command, const Bytes& payload);
Bytes pathBytes(const std::string& path);

class Peer {
public:
    // Connects to the listener on loopback; a receive buffer size above 0 is set first.
    explicit Peer(uint16_t port, int receiveBufferBytes = 0);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void send(const Bytes& bytes);
    // Polls the link until `count` bytes have arrived or `waitMs` have passed; returns what
    // arrived.
    Bytes take(size_t count, int waitMs = 10000);
    // Sends `bytes` and takes `count` bytes of reply.
    Bytes exchange(const Bytes& bytes, size_t count);
    // True when the link sent nothing for what came before: a hello sent now is answered
    // by exactly the hello reply.
    bool nothingBeforeHello();
    // Closes this end of the connection.
    void hangUp();

private:
    int fd_ = -1;
};

class LinkTest : public DeviceTest {
protected:
    void SetUp() override;

    uint16_t port = 0;
};
