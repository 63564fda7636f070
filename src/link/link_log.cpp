// The link's notes to its sink. Nothing here runs unless a shell set a sink.
#include "link/link_log.h"

#include "link/link_socket.h"
#include "runtime/device_state.h"

namespace {

LinkLogSink* sink = nullptr;

// A note of `kind` with the served connection's ends filled in.
LinkNote connectionNote(LinkNoteKind kind) {
    const LinkServiceState& link = device.link;
    LinkNote n{};
    n.kind = kind;
    n.peerAddress = link.peerAddress;
    n.peerPort = link.peerPort;
    n.localAddress = link.localAddress;
    n.localPort = link.localPort;
    return n;
}

}  // namespace

// Only the pointer is kept: the caller still owns the sink, which must outlive its use here.
// Passing nullptr turns the notes off again.
void setLinkLogSink(LinkLogSink* s) {
    sink = s;
}

LinkLogSink* linkLogSink() {
    return sink;
}

void noteListening() {
    if (!sink) return;
    const LinkServiceState& link = device.link;
    LinkNote n{};
    n.kind = LinkNoteKind::Listening;
    // Address 0 stands for every local address, used when none was chosen.
    n.localAddress = link.addressChosen ? link.listenAddress : 0;
    n.localPort = linkPort();
    sink->note(n);
}

void noteNotListening(int32_t error) {
    if (!sink) return;
    const LinkServiceState& link = device.link;
    LinkNote n{};
    n.kind = LinkNoteKind::NotListening;
    n.localAddress = link.addressChosen ? link.listenAddress : 0;
    // With no listener bound, the port reported is the one asked for, which may be 0 for any free
    // one.
    n.localPort = link.addressChosen ? link.listenPort : kLinkPort;
    n.error = error;
    sink->note(n);
}

void noteConnectionRefused(LinkRefusal why, uint32_t peerUser, int32_t error) {
    if (!sink) return;
    LinkNote n = connectionNote(LinkNoteKind::ConnectionRefused);
    n.refusal = why;
    n.peerUser = peerUser;
    n.error = error;
    sink->note(n);
}

void noteConnected() {
    if (!sink) return;
    sink->note(connectionNote(LinkNoteKind::Connected));
}

void noteRequest(LinkCommand command) {
    if (!sink) return;
    const LinkServiceState& link = device.link;
    LinkNote n = connectionNote(LinkNoteKind::Request);
    n.header = link.header;
    n.command = command;
    n.moreFlag = link.moreFlag;
    // serveCommand has not yet run, so linkState still names the previous command: a 162 right
    // after connecting shows 160 here, but 162 in its Reply note.
    n.continues = device.linkState;
    // The note points into the live receive buffer, which later requests overwrite; a sink that
    // needs the bytes after note() returns must copy them.
    n.payload = link.receiveBuffer;
    n.payloadLength = link.lastPayloadLength;
    sink->note(n);
}

void noteServed(LinkCommand command, const uint8_t* reply, int32_t length) {
    if (!sink) return;
    const LinkServiceState& link = device.link;
    // The reply pointer is tested first, so a delete whose unlink failed is still a Reply, with
    // the refusal and errno beside it.
    LinkNote n = connectionNote(reply                                 ? LinkNoteKind::Reply
                                : link.refusal != LinkRefusal::None ? LinkNoteKind::Refused
                                                                    : LinkNoteKind::NoReply);
    n.header = link.header;
    n.command = command;
    n.moreFlag = link.moreFlag;
    n.continues = device.linkState;
    n.payload = link.receiveBuffer;
    n.payloadLength = link.lastPayloadLength;
    n.reply = reply;
    n.replyLength = reply ? length : 0;
    n.refusal = link.refusal;
    n.error = link.refusalError;
    n.size = link.refusalSize;
    // serveCommand records these before the reply goes out, except for a reload, which therefore
    // shows the earlier command. After a 162 and its 163, a reload gives 163 here and 162 below.
    n.repeats = link.replyCommand;
    n.repeatsContinued = link.replyContinued;
    n.transferTotal = link.transferTotal;
    n.listPosition = link.listPosition;
    n.dirCount = device.files.dirCount;
    sink->note(n);
}

void noteDropped() {
    if (!sink) return;
    LinkNote n = connectionNote(LinkNoteKind::Dropped);
    n.header = device.link.header;
    // Taken from the raw header, because link.moreFlag is set only for a whole request.
    n.command = device.link.header[0];
    n.moreFlag = device.link.header[1];
    n.continues = device.linkState;
    sink->note(n);
}

// endServing must call this before it clears linkState and drops the partial request, or the
// counts would be lost.
void noteEnded(LinkEnd end) {
    if (!sink) return;
    const LinkServiceState& link = device.link;
    LinkNote n = connectionNote(LinkNoteKind::Ended);
    n.end = end;
    n.header = link.header;
    n.headerReceived = link.headerReceived;
    n.payloadReceived = link.payloadReceived;
    n.payloadExpected = link.payloadExpected;
    n.payload = link.receiveBuffer;
    // Counts what arrived, not what was announced: 1000 bytes of a 4096-byte block give 1000.
    n.payloadLength = link.payloadReceived;
    sink->note(n);
}
