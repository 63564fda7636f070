// The one hook through which the link tells a watcher what it does: where it listens (or that
// it cannot), each connection, each request and reply as served, what it refused, and how a
// connection ended.
// A shell that logs the link sets a sink; without one (the default) the link builds no note
// and pays one test of a pointer per request.
#pragma once

#include <cstdint>

#include "link/link_protocol.h"
#include "runtime/link_refusal.h"

enum class LinkNoteKind : uint8_t {
    Listening,  // the listener is bound: local address and port
    NotListening,  // the listener cannot be bound where it was to listen: local ends, error
    Connected,  // a PC was accepted: its address and port, and the local ones it reached
    Request,    // a whole request arrived and is about to be served
    Reply,      // the reply to the request just served was handed to the connection
    Refused,    // the request just served gets no reply: refusal says why
    NoReply,    // the request just served has none by its nature (171, 173)
    Dropped,    // a header whose command byte is not a command; its payload is not read
    Ended,      // serving the connection ended: end says how
    ConnectionRefused,  // a PC was closed before any request was read: refusal says why
};

enum class LinkEnd : uint8_t {
    Goodbye,     // command 161
    PcLeft,      // the PC closed its end (perhaps in the middle of a request)
    Failed,      // sending failed
    PowerOn,     // the instrument was switched on while the PC was served
};

struct LinkNote {
    LinkNoteKind kind;
    // The PC of the connection (Listening, NotListening: none), IPv4 in host byte order.
    uint32_t peerAddress;
    uint16_t peerPort;
    // Listening: where the listener is bound; NotListening: where it was to listen (port 0:
    // any free one); Connected, ConnectionRefused: the address the PC reached.
    uint32_t localAddress;
    uint16_t localPort;

    // Request, Reply, Refused, Dropped: the request's four header bytes as they arrived;
    // Ended: those that had arrived of a request cut short.
    const uint8_t* header;
    LinkCommand command;
    uint8_t moreFlag;
    // linkState when the request arrived: the command a 163 continues.
    uint8_t continues;
    // Request, Reply, Refused: the request's payload; Ended: what had arrived of it.
    const uint8_t* payload;
    int32_t payloadLength;
    // Reply: the reply's bytes.
    const uint8_t* reply;
    int32_t replyLength;

    // Reply, Refused and ConnectionRefused: what went wrong, if anything (a reply may be sent
    // all the same).
    LinkRefusal refusal;
    int32_t error;      // errno of the failed step (NotListening: of bind or listen), or 0
    int64_t size;       // TooLarge: the file's size
    uint32_t peerUser;  // ConnectionRefused, OtherUser: the owner of the PC's socket
    // Reply of a reload: the command whose reply it repeats (0: none built since power-on)
    // and, for a 163, what that continued.
    uint8_t repeats;
    uint8_t repeatsContinued;
    // Reply: the transfer's state after the request was served.
    int32_t transferTotal;
    int32_t listPosition;
    int32_t dirCount;

    // Ended: how, and how much of a request had arrived when it did: headerReceived below 4
    // for a header cut short; 4 with the payload's bytes received and expected otherwise.
    LinkEnd end;
    int32_t headerReceived;
    int32_t payloadReceived;
    int32_t payloadExpected;
};

class LinkLogSink {
public:
    virtual ~LinkLogSink() = default;
    virtual void note(const LinkNote& note) = 0;
};

// The sink the link reports to, or nullptr for none; set by a shell before the first event.
void setLinkLogSink(LinkLogSink* sink);
LinkLogSink* linkLogSink();

// The notes the link code sends. Each returns at once when no sink is set. A request's note
// is followed by the note of how it was served once its reply, if any, was handed to the
// connection, so that a sink may write both after the PC has its reply.
void noteListening();
void noteNotListening(int32_t error);
// A connection closed unserved; its ends are the link's peer and local ones.
void noteConnectionRefused(LinkRefusal why, uint32_t peerUser, int32_t error);
void noteConnected();
void noteRequest(LinkCommand command);
void noteServed(LinkCommand command, const uint8_t* reply, int32_t length);
void noteDropped();
void noteEnded(LinkEnd end);
