// The PC link: listener, connection, request framing, reply, and the open transfer file.
#pragma once

#include <cstdint>

#include "runtime/link_refusal.h"

// The largest payload a request header can announce; the receive buffer takes it whole.
inline constexpr int32_t kLinkReceiveBufferSize = 65535;
inline constexpr int32_t kLinkReplyBufferSize = 4096;
inline constexpr int32_t kLinkPathSize = 4096;

struct LinkServiceState {
    // Sockets. The flags say whether the descriptors are open, since 0 is a valid descriptor
    // and the record starts zero-filled.
    uint8_t listening;
    uint8_t connected;
    int32_t listenSocket;
    int32_t connectionSocket;
    // Where the listener listens, once chosen; otherwise port 23130 on every local address.
    uint8_t addressChosen;
    uint32_t listenAddress;  // IPv4, host byte order
    uint16_t listenPort;     // 0: any free port
    // Only this program's user may connect: a connection whose peer socket belongs to another
    // user of the computer, or whose owner cannot be found, is closed unserved.
    uint8_t sameUserOnly;
    // The served connection's ends, IPv4 in host byte order: the PC's, and the local one.
    uint32_t peerAddress;
    uint16_t peerPort;
    uint32_t localAddress;
    uint16_t localPort;

    // The request being received: its header bytes so far, then (once all four are in and
    // name a command) its payload so far.
    uint8_t header[4];
    int32_t headerReceived;
    int32_t payloadExpected;
    int32_t payloadReceived;

    // The last complete request. The receive buffer is not cleared between requests.
    uint8_t receiveBuffer[kLinkReceiveBufferSize];
    int32_t lastPayloadLength;
    uint8_t moreFlag;

    // Why the request being served gets no reply, or what failed while serving it: cleared
    // as each request is served, set where a command gives up.
    LinkRefusal refusal;
    int32_t refusalError;  // errno of the failed step
    int64_t refusalSize;   // the size of a file too large to send

    // The reply last built; reload sends it again. replyCommand is the command that built
    // it (0: none since power-on) and replyContinued, for a 163, what that continued.
    uint8_t replyBuffer[kLinkReplyBufferSize];
    int32_t replyLength;
    uint8_t replyCommand;
    uint8_t replyContinued;

    // Bytes of a reply the connection has not taken yet; no request is read until they left.
    uint8_t pendingBytes[kLinkReplyBufferSize];
    int32_t pendingLength;
    int32_t pendingSent;

    // Transfer state of listing, trace read and file write.
    int32_t listPosition;
    uint8_t transferOpen;                  // 0 none, 1 a trace read, 2 a file write
    int32_t transferFile;                  // descriptor while transferOpen is not 0
    int32_t transferTotal;                 // bytes of the trace sent so far
    char transferPath[kLinkPathSize];      // the file a write replaces when it is finished
    char transferTempPath[kLinkPathSize];  // where the written bytes gather until then
};
