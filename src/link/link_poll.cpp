// The link poll. Serving a connection never holds the user-interface thread: each poll
// serves what has arrived and returns, and the shell polls again when more arrives, so the
// window keeps painting while a PC is connected. Keys and timer events still reach the link
// as its state, not the screens, while linkState is set.
#include "link/link_poll.h"

#include "link/link_file_write.h"
#include "link/link_log.h"
#include "link/link_request.h"
#include "link/link_serve.h"
#include "link/link_socket.h"
#include "link/link_transfer.h"
#include "runtime/device_state.h"

namespace {

void (*servingEndAction)() = nullptr;
// Set while the shell's time is not the wall clock's: nothing could serve a PC accepted then.
bool newConnectionsHeld = false;

// Requests served in one poll at most, so that a PC sending without pause cannot hold the
// shell: the rest waits for the next poll, which the readable socket brings at once.
constexpr int kRequestsPerPoll = 64;

// Hands the connection what it did not take of the last reply; true once nothing waits.
bool flushPending() {
    LinkServiceState& link = device.link;
    if (link.pendingSent >= link.pendingLength) return true;
    const int32_t sent =
        sendBytes(link.pendingBytes + link.pendingSent, link.pendingLength - link.pendingSent);
    if (sent < 0) {
        endServing(LinkEnd::Failed);
        return false;
    }
    link.pendingSent += sent;
    if (link.pendingSent < link.pendingLength) return false;
    link.pendingLength = 0;
    link.pendingSent = 0;
    return true;
}

void serveArrived() {
    for (int i = 0; i < kRequestsPerPoll && device.link.connected; ++i) {
        // A reply still on its way holds back the next request: replies leave in order.
        if (!flushPending()) return;
        LinkCommand command = 0;
        switch (receiveRequest(command)) {
            case Arrival::Request:
                serveRequest(command);
                break;
            case Arrival::Dropped:
                noteDropped();
                break;
            case Arrival::Partial:
                return;
            case Arrival::Closed:
                // The PC is gone, perhaps in the middle of a request: as with goodbye.
                endServing(LinkEnd::PcLeft);
                return;
        }
    }
}

}  // namespace

void setServingEndAction(void (*action)()) {
    servingEndAction = action;
}

void holdNewConnections(bool hold) {
    newConnectionsHeld = hold;
}

void pollLink() {
    LinkServiceState& link = device.link;
    if (!link.connected) {
        if (newConnectionsHeld || !acceptConnection()) return;
        device.linkState = LinkHello;
        dropPartialRequest();
        link.pendingLength = 0;
        link.pendingSent = 0;
        noteConnected();
    }
    serveArrived();
    // A write goes on only while the link's state is the write's: a key pressed or another
    // command served meanwhile has ended it, and its temporary file goes at once.
    if (link.transferOpen == TransferWrite && device.linkState != LinkWriteFile) closeTransfer();
    // The timer steps that fell due while the PC was served go on now, in their order.
    if (!link.connected && servingEndAction != nullptr) servingEndAction();
}

int linkPollFd() {
    const LinkServiceState& link = device.link;
    // A reply still waiting to leave holds back reading: the 10 ms polls send it, and a
    // socket readable meanwhile must not wake the shell for nothing.
    if (link.connected) return link.pendingSent < link.pendingLength ? -1 : link.connectionSocket;
    return link.listening ? link.listenSocket : -1;
}
