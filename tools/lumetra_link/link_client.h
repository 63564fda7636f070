// The PC side of the instrument's link: one TCP session and the operations a service tool
// runs over it. Every operation waits for its reply at most the session's time-out and
// reports failures as one line of text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class LinkSession {
public:
    LinkSession() = default;
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;
    ~LinkSession();

    // Connects to host:port within timeoutMs, which then bounds every wait for a reply.
    bool open(const std::string& host, uint16_t port, int timeoutMs, std::string& error);
    // Says goodbye (161) and closes; does nothing when not connected.
    void close();

    // Sends one request: header and payload.
    bool send(uint8_t command, uint8_t moreFlag, const uint8_t* payload, size_t length,
              std::string& error);
    // Receives exactly `length` reply bytes.
    bool receive(uint8_t* into, size_t length, std::string& error);
    // Whether the last receive failed for want of a reply within the time-out, rather than
    // with the connection.
    bool timedOut() const { return timedOut_; }

    const std::string& peer() const { return peer_; }

private:
    int fd_ = -1;
    int timeoutMs_ = 0;
    bool timedOut_ = false;
    std::string peer_;
};

struct ListedName {
    std::string name;
    bool directory;
};

// 160: the module byte of the hello reply (2 GSM, 4 WiFi).
bool linkHello(LinkSession& s, uint8_t& module, std::string& error);
// 162 and its 163 continuations: every name of `directory` (a path ending in "/").
bool linkList(LinkSession& s, const std::string& directory, std::vector<ListedName>& names,
              std::string& error);
// 164 and nine 163: the 38518 bytes of a trace bitmap.
bool linkGetTrace(LinkSession& s, const std::string& remote, std::vector<uint8_t>& bytes,
                  std::string& error);
// 169: a file of at most 4094 bytes. The instrument answers a file it cannot open as an
// empty one.
bool linkGetSmall(LinkSession& s, const std::string& remote, std::vector<uint8_t>& bytes,
                  std::string& error);
// 167, then 163 blocks of at most 4096 bytes, the last with moreFlag 1; every byte sum the
// instrument returns is checked.
bool linkPut(LinkSession& s, const std::string& remote, const std::vector<uint8_t>& bytes,
             std::string& error);
bool linkDelete(LinkSession& s, const std::string& remote, std::string& error);         // 165
bool linkMakeDirectory(LinkSession& s, const std::string& remote, std::string& error);  // 166
// 170 after a request whose reply is known, so that the repeated reply can be checked.
bool linkReload(LinkSession& s, std::string& error);
// 171 and 173 have no reply: a hello after them shows they were served.
bool linkScanner(LinkSession& s, std::string& error);
bool linkReferenceLevel(LinkSession& s, uint8_t level, std::string& error);
// 172: the level of channel `channel` in dBmV.
bool linkMeasure(LinkSession& s, uint8_t channel, float& level, std::string& error);

// The 24-bit byte sum the instrument returns for make-directory and written blocks.
uint32_t linkByteSum(const uint8_t* data, size_t length);
