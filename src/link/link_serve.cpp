#include "link/link_serve.h"

#include <cstring>

#include "display/present_frame.h"
#include "link/link_request.h"
#include "link/link_refusal.h"
#include "link/link_socket.h"
#include "link/link_transfer.h"
#include "measurement/channel_measurement.h"
#include "runtime/device_state.h"
#include "runtime/platform.h"
#include "runtime/timer_numbers.h"

namespace {

// 163 continues the transfer of the command in linkState, if it is one that has a transfer.
int32_t continueTransfer() {
    // A command in between takes the transfer's place: 164, then a delete, then 163 is refused
    // here. Hello and channel measurement bypass serveCommand and leave linkState alone.
    switch (device.linkState) {
        case LinkListDirectory:
            return continueListing();
        case LinkReadTrace:
            return continueTraceRead();
        case LinkWriteFile:
            return continueFileWrite();
        default:
            return refuse(LinkRefusal::NothingToContinue);
    }
}

// Sends the reply, then tells the log of it: the log's cost falls after the PC has it.
void reply(LinkCommand command, const uint8_t* data, int32_t length) {
    const bool sent = queueReply(data, length);
    noteServed(command, data, length);
    // Comes after noteServed, so the log hears of the reply before it hears that the connection
    // ended.
    if (!sent) endServing(LinkEnd::Failed);
}

void sendHello() {
    const uint8_t hello[4] = {LinkHello, 0, 0,
                              device.commModule == 0 ? kLinkModuleGsm : kLinkModuleWifi};
    reply(LinkHello, hello, sizeof hello);
}

void sendLevel(float level) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof level);
    std::memcpy(&bits, &level, sizeof bits);
    // Least significant byte first, whatever the host's own order: 1.0f has the bits 0x3F800000
    // and leaves as 00 00 80 3F. The payload length in a request header runs the other way.
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    reply(LinkMeasureChannel, bytes, sizeof bytes);
}

}  // namespace

int32_t serveCommand(LinkCommand command) {
    LinkServiceState& link = device.link;
    const uint8_t continued = device.linkState;
    if (command != LinkContinue) device.linkState = command;
    int32_t result = 0;
    switch (command) {
        case LinkListDirectory:
            result = listDirectoryCommand();
            break;
        case LinkContinue:
            result = continueTransfer();
            break;
        case LinkReadTrace:
            result = startTraceRead();
            break;
        case LinkDeleteFile:
            result = deleteFileCommand();
            break;
        case LinkMakeDirectory:
            result = makeDirectoryCommand();
            break;
        case LinkWriteFile:
            result = startFileWrite();
            break;
        case LinkReadSmallFile:
            result = readSmallFileCommand();
            break;
        case LinkReload:
            result = reloadCommand();
            break;
        case LinkScannerState:
            enterScannerState();  // no reply
            break;
        case LinkSetReferenceLevel:
            result = setReferenceLevelCommand();
            break;
        default:
            break;
    }
    // A command that replies built its reply; so did a last write block refused only because
    // the finished file could not take the old one's place. A reload builds nothing.
    if (command != LinkReload &&
        (result != 0 || link.refusal == LinkRefusal::ReplaceFailed)) {
        link.replyCommand = command;
        link.replyContinued = command == LinkContinue ? continued : 0;
    }
    presentFrame();
    return result;
}

void serveRequest(LinkCommand command) {
    LinkServiceState& link = device.link;
    // Cleared for each request, so an earlier refusal is not taken for the reason this one has no
    // reply.
    link.refusal = LinkRefusal::None;
    link.refusalError = 0;
    link.refusalSize = 0;
    noteRequest(command);
    switch (command) {
        case LinkHello:
            sendHello();
            break;
        case LinkGoodbye:
            endServing(LinkEnd::Goodbye);
            break;
        case LinkMeasureChannel:
            sendLevel(measureChannel(link.receiveBuffer[0]));
            break;
        default:
            if (serveCommand(command) != 0) {
                reply(command, link.replyBuffer, link.replyLength);
            } else {
                noteServed(command, nullptr, 0);
            }
            break;
    }
}

bool queueReply(const uint8_t* data, int32_t length) {
    LinkServiceState& link = device.link;
    // An empty reply counts as success: 163 past the last trace block has length 0 and must not
    // end serving.
    if (length <= 0 || !link.connected) return true;
    const int32_t sent = sendBytes(data, length);
    if (sent < 0) return false;
    if (sent < length) {
        link.pendingLength = length - sent;
        link.pendingSent = 0;
        // The rest is copied because the source does not last: sendHello's bytes are a local
        // array, and the next command refills the reply buffer. If 3000 of 4096 bytes were taken,
        // 1096 wait here.
        std::memcpy(link.pendingBytes, data + sent, static_cast<size_t>(link.pendingLength));
    }
    return true;
}

void endServing(LinkEnd why) {
    LinkServiceState& link = device.link;
    noteEnded(why);
    // No command has the value 0, so a 163 that opens the next connection is refused.
    device.linkState = 0;
    closeConnection();
    dropPartialRequest();
    // The unsent rest of a reply belongs to this PC and must not reach the next one.
    link.pendingLength = 0;
    link.pendingSent = 0;
    // A transfer that has not finished cannot go on in another connection.
    closeTransfer();
    // Timer 1 stopped while the connection was served; the poll for the next one resumes.
    platform().startTimer(TimerLinkPoll, kLinkPollPeriodMs);
}
