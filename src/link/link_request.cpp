/*
 * Assembles one request from the connection over as many calls as its bytes need: a four-byte
 * header, then the payload it announces. Progress is kept in device.link, so a call that runs dry
 * returns Partial and the next resumes at the same byte.
 */
#include "link/link_request.h"

#include "link/link_socket.h"
#include "runtime/device_state.h"

void dropPartialRequest() {
    LinkServiceState& link = device.link;
    link.headerReceived = 0;
    link.payloadExpected = 0;
    link.payloadReceived = 0;
}

Arrival receiveRequest(LinkCommand& command) {
    LinkServiceState& link = device.link;
    // Skipped when an earlier call completed the header and only payload is outstanding.
    if (link.headerReceived < kLinkHeaderSize) {
        while (link.headerReceived < kLinkHeaderSize) {
            const int32_t got = receiveBytes(link.header + link.headerReceived,
                                             kLinkHeaderSize - link.headerReceived);
            if (got < 0) return Arrival::Closed;
            if (got == 0) return Arrival::Partial;
            link.headerReceived += got;
        }
        const uint8_t c = link.header[0];
        if (!isLinkCommand(c)) {
            dropPartialRequest();
            return Arrival::Dropped;
        }
        // Hello and goodbye carry no payload, whatever their length bytes say.
        link.payloadExpected =
            (c == LinkHello || c == LinkGoodbye) ? 0 : link.header[2] * 256 + link.header[3];
        link.payloadReceived = 0;
    }
    // Length bytes 1 and 4 mean 260 bytes; with 0 expected, the request is complete at once.
    while (link.payloadReceived < link.payloadExpected) {
        const int32_t got = receiveBytes(link.receiveBuffer + link.payloadReceived,
                                         link.payloadExpected - link.payloadReceived);
        if (got < 0) return Arrival::Closed;
        if (got == 0) return Arrival::Partial;
        link.payloadReceived += got;
    }
    command = link.header[0];
    link.moreFlag = link.header[1];
    link.lastPayloadLength = link.payloadExpected;
    // Must follow the copy of payloadExpected, which it clears; header and payload bytes stay for
    // the handlers.
    dropPartialRequest();
    return Arrival::Request;
}
