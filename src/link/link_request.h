// Request framing: a 4-byte header (command, moreFlag, big-endian payload length), then the
// payload. Bytes are taken as they arrive; a request split across reads is kept until whole.
#pragma once

#include <cstdint>

#include "link/link_protocol.h"

enum class Arrival {
    Request,  // a whole request: its payload is in the receive buffer
    Dropped,  // a header whose command is unknown; its payload, if any, follows as requests
    Partial,  // nothing more to read now
    Closed,   // the PC closed its end, or the connection failed
};

// Reads on at the request being received. On Request, `command` is its command and
// moreFlag and lastPayloadLength are set.
Arrival receiveRequest(LinkCommand& command);
// Forgets the part of a request received so far.
void dropPartialRequest();
