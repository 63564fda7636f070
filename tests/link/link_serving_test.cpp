// Serving connections: accepting, ending, the next connection, a PC that stalls or vanishes
// in the middle of a request, a PC that does not read, and the hook-ups to the timers.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>

#include "instrument/events.h"
#include "link/link_poll.h"
#include "link/link_protocol.h"
#include "link/link_socket.h"
#include "link_peer.h"
#include "runtime/device_state.h"

namespace fs = std::filesystem;

namespace {

using LinkServingTest = LinkTest;

void pollSome() {
    for (int i = 0; i < 20; ++i) pollLink();
}

TEST_F(LinkServingTest, APeerThatStallsMidHeaderAndThenDisconnectsEndsServing) {
    writeFile("serv/list_servers", {1, 2, 3});
    Peer pc(port);
    ASSERT_EQ(pc.exchange(pathRequest(LinkWriteFile, "serv/list_servers"), 4).size(), 4u);
    ASSERT_EQ(pc.exchange(request(LinkContinue, {7, 7}, 0), 4), sumReply(163, {7, 7}));
    shell.timerCalls.clear();
    pc.send({LinkContinue, 1});  // half a header
    pollSome();
    EXPECT_EQ(device.linkState, 167);
    EXPECT_EQ(device.link.headerReceived, 2);
    pc.hangUp();
    pollSome();
    EXPECT_EQ(device.linkState, 0);
    EXPECT_EQ(device.link.connected, 0);
    EXPECT_EQ(device.link.headerReceived, 0);
    // The unfinished write is dropped: the old file stays, no temporary file is left.
    EXPECT_EQ(device.link.transferOpen, 0);
    EXPECT_EQ(readFile("serv/list_servers"), (Bytes{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator("serv"), fs::directory_iterator{}), 1);
    // Polling for the next PC resumes.
    EXPECT_TRUE(shell.running(1));
}

TEST_F(LinkServingTest, APeerThatDisconnectsMidPayloadEndsServing) {
    Peer pc(port);
    pc.send({LinkWriteFile, 0, 0, 100, 't', 'r'});
    pollSome();
    EXPECT_EQ(device.link.payloadReceived, 2);
    pc.hangUp();
    pollSome();
    EXPECT_EQ(device.linkState, 0);
    EXPECT_EQ(device.link.payloadReceived, 0);
}

TEST_F(LinkServingTest, GoodbyeEndsServingAndASecondConnectionIsServed) {
    {
        Peer first(port);
        EXPECT_EQ(first.exchange(request(LinkHello), 4), (Bytes{160, 0, 0, 2}));
        shell.timerCalls.clear();
        // The length bytes of goodbye are ignored too.
        first.send({LinkGoodbye, 0, 0, 9});
        pollSome();
        EXPECT_EQ(device.linkState, 0);
        EXPECT_EQ(device.link.connected, 0);
        EXPECT_TRUE(shell.running(1));
        EXPECT_TRUE(first.take(1).empty());  // closed: nothing more arrives
    }
    Peer second(port);
    EXPECT_EQ(second.exchange(request(LinkHello), 4), (Bytes{160, 0, 0, 2}));
    EXPECT_EQ(device.linkState, 160);
}

TEST_F(LinkServingTest, ASecondPeerWaitsUntilTheFirstIsDone) {
    Peer first(port);
    EXPECT_EQ(first.exchange(request(LinkHello), 4).size(), 4u);
    Peer second(port);
    second.send(request(LinkHello));
    EXPECT_TRUE(second.take(4, 100).empty());
    first.send(request(LinkGoodbye));
    pollSome();
    EXPECT_EQ(second.take(4), (Bytes{160, 0, 0, 2}));
}

TEST_F(LinkServingTest, TimerOneAcceptsAndStopsWhileServingAndPowerCyclesKeepTheListener) {
    hostKey(KeyPower);
    const int listener = device.link.listenSocket;
    EXPECT_EQ(linkPollFd(), listener);
    EXPECT_TRUE(shell.running(1));
    Peer pc(port);
    onTimer(1);  // the poll accepts
    EXPECT_EQ(device.linkState, 160);
    EXPECT_EQ(linkPollFd(), device.link.connectionSocket);
    onTimer(1);
    EXPECT_FALSE(shell.running(1));
    EXPECT_EQ(pc.exchange(request(LinkGoodbye), 0).size(), 0u);
    pollSome();
    EXPECT_TRUE(shell.running(1));

    hostKey(KeyPower);
    hostKey(KeyF1);  // "Yes": off
    EXPECT_EQ(device.deviceOn, 0);
    Peer whileOff(port);
    onTimer(1);
    EXPECT_EQ(whileOff.exchange(request(LinkHello), 4), (Bytes{160, 0, 0, 2}));
    whileOff.send(request(LinkGoodbye));
    pollSome();
    hostKey(KeyPower);
    EXPECT_EQ(device.link.listenSocket, listener);
    EXPECT_EQ(linkPort(), port);
}

TEST_F(LinkServingTest, PowerOnWhileAPcIsServedEndsTheServing) {
    hostKey(KeyPower);
    hostKey(KeyPower);
    hostKey(KeyF1);  // off, the listener stays
    Peer pc(port);
    ASSERT_EQ(pc.exchange(request(LinkHello), 4), (Bytes{160, 0, 0, 2}));
    hostKey(KeyPower);
    EXPECT_EQ(device.deviceOn, 1);
    EXPECT_EQ(device.linkState, 0);
    EXPECT_EQ(device.link.connected, 0);
    EXPECT_TRUE(pc.take(1).empty());  // the PC sees its connection closed
    // The start-up goes on to the mode menu, and the next PC is served.
    onTimer(4);
    EXPECT_EQ(device.ScreenGroup, 0);
    EXPECT_EQ(device.OperationMode, 0);
    EXPECT_EQ(device.menuCursor, 1);
    Peer next(port);
    EXPECT_EQ(next.exchange(request(LinkHello), 4), (Bytes{160, 0, 0, 2}));
    EXPECT_EQ(device.linkState, 160);
}

TEST_F(LinkServingTest, ResettingTheRecordClosesTheLinksSockets) {
    Peer pc(port);
    pollSome();
    ASSERT_EQ(device.link.connected, 1);
    resetDeviceState();
    // The sockets the record held are closed: its port can be listened on again.
    chooseLinkAddress(INADDR_LOOPBACK, port);
    startListener();
    EXPECT_EQ(linkPort(), port);
}

TEST_F(LinkServingTest, KeysAndEventsWhileServingBecomeTheLinkState) {
    hostKey(KeyPower);
    onTimer(4);
    for (int i = 0; i < 130; ++i) writeFile("trace/f" + std::to_string(i), {});
    Peer pc(port);
    ASSERT_EQ(pc.exchange(pathRequest(LinkListDirectory, "trace/"), 4069).size(), 4069u);
    hostKey(KeyDown);
    EXPECT_EQ(device.linkState, 23);
    EXPECT_EQ(device.menuCursor, 1);  // the key waits in the ring
    // The listing's continuation is gone with the state.
    pc.send(request(LinkContinue));
    EXPECT_TRUE(pc.nothingBeforeHello());
    processEvent(EventTick);
    EXPECT_EQ(device.linkState, EventTick);
}

TEST_F(LinkServingTest, RepliesToAPeerThatDoesNotReadWaitAndLeaveInOrder) {
    for (int i = 0; i < 127; ++i) writeFile("trace/f" + std::to_string(i + 100), {});
    Peer pc(port, 4096);
    ASSERT_EQ(pc.exchange(request(LinkHello), 4).size(), 4u);
    const int small = 4096;  // the instrument's side must fill up too
    setsockopt(device.link.connectionSocket, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    const Bytes listing = pathRequest(LinkListDirectory, "trace/");
    constexpr int kRequests = 200;  // 800 kB of replies, far more than the sockets hold
    Bytes burst;
    for (int i = 0; i < kRequests; ++i) burst.insert(burst.end(), listing.begin(), listing.end());
    pc.send(burst);
    pollSome();
    EXPECT_GT(device.link.pendingLength, 0);
    EXPECT_EQ(linkPollFd(), -1);  // nothing to wait for until the reply has left
    const Bytes got = pc.take(kRequests * 4069);
    ASSERT_EQ(got.size(), kRequests * 4069u);
    for (int i = 0; i < kRequests; ++i) {
        const size_t at = static_cast<size_t>(i) * 4069;
        ASSERT_EQ(got[at + 1], 127) << i;
        ASSERT_EQ(got[at + 3], 0x0F) << i;
        ASSERT_EQ(got[at + 4], 0xE0) << i;
    }
}

}  // namespace
