// The instrument while a PC is connected, in the headless shell from the default store: the
// steps that fall due meanwhile wait for the PC to leave and then go on in their order, and
// the measurement tick does not break into a transfer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "device_fixture.h"
#include "host/headless/headless_shell.h"
#include "instrument/events.h"
#include "link/link_poll.h"
#include "link/link_protocol.h"
#include "link/link_socket.h"
#include "link_peer.h"
#include "runtime/device_state.h"

namespace {

constexpr uint32_t kInk = 0x8B2B2B;  // the mode menu's selected first row

class ServedPcTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(copyDefaultStore());
        setPlatform(&headless);
    }

    // The shell polls the link, as when its listener is readable, until the PC is taken. A
    // wait would not take it: virtual time serves no PC.
    static void takePc() {
        for (int i = 0; i < 2000 && device.linkState == 0; ++i) {
            pollLink();
            if (device.linkState == 0) usleep(1000);
        }
        ASSERT_EQ(device.linkState, LinkHello);
    }

    // The PC says goodbye and sees its connection closed.
    static void leave(Peer& pc) {
        pc.send(request(LinkGoodbye));
        EXPECT_TRUE(pc.take(1, 2000).empty());
    }

    HeadlessShell headless{1772438709};  // 2026-03-02 08:05:09 UTC
};

TEST_F(ServedPcTest, StartUpGoesOnWhenAPcServedInItsFirstSecondLeaves) {
    headless.pressKey(KeyPower);
    headless.wait(300);
    Peer pc(linkPort());
    ASSERT_NO_FATAL_FAILURE(takePc());
    headless.wait(2700);  // the start-up screen's second ends meanwhile
    EXPECT_NE(pixel(1, 280), kInk);
    leave(pc);
    EXPECT_EQ(device.linkState, 0);
    EXPECT_EQ(pixel(1, 280), kInk);  // the mode menu came
    EXPECT_FALSE(headless.timers().running(4));
}

TEST_F(ServedPcTest, DetectorStepsWaitForThePcAndTheTickLeavesItsTransferAlone) {
    headless.pressKey(KeyPower);
    headless.wait(1500);
    headless.pressKey(KeyOk);  // "1.Leakage detector"
    headless.pressKey(KeyF1);  // "Yes": the GPS wait, its second and the tick start
    ASSERT_EQ(device.ModeScreen, 1);
    for (int i = 0; i < 130; ++i) writeFile("probe/f" + std::to_string(i), {});

    Peer pc(linkPort());
    ASSERT_EQ(pc.exchange(pathRequest(LinkListDirectory, "probe/"), 4069).size(), 4069u);
    headless.wait(3500);  // the GPS wait's second and three ticks fall due
    EXPECT_EQ(device.ModeScreen, 1);
    pc.send(request(LinkContinue));  // the listing goes on where it stopped
    EXPECT_EQ(pc.take(2 + 3 * 32, 2000).size(), 2 + 3 * 32u);
    leave(pc);
    EXPECT_EQ(device.ModeScreen, 2);  // the wait is over: the connection steps begin
    headless.wait(3000);              // one second apart
    ASSERT_EQ(device.ModeScreen, 3);

    // On the Level screen every tick logs a point; ticks missed while a PC is served
    // give one when it leaves.
    Peer again(linkPort());
    ASSERT_NO_FATAL_FAILURE(takePc());
    const int32_t logged = device.map.trackPos;
    headless.wait(3000);
    EXPECT_EQ(device.map.trackPos, logged);
    leave(again);
    EXPECT_EQ(device.map.trackPos, logged + 1);
    headless.wait(1000);
    EXPECT_EQ(device.map.trackPos, logged + 2);
}

// Guards a scripted run that froze when a PC connected during a virtual wait: the link's poll
// took the PC, nothing served it in virtual time, and the rest of the wait stood still.
TEST_F(ServedPcTest, APcThatConnectsDuringAWaitWaitsForTheNextServe) {
    headless.pressKey(KeyPower);
    Peer pc(linkPort());
    headless.wait(1500);
    EXPECT_EQ(device.link.connected, 0) << "not taken";
    EXPECT_EQ(device.linkState, 0);
    EXPECT_EQ(pixel(1, 280), kInk) << "the start-up screen ended on time";
    headless.pressKey(KeyOk);
    headless.pressKey(KeyF1);
    headless.wait(5000);
    EXPECT_EQ(device.ModeScreen, 3) << "the detector connected and measures";
    EXPECT_EQ(device.link.connected, 0);

    pc.send(request(LinkHello));
    pc.send(request(LinkGoodbye));
    headless.serve(200);  // the PC is taken, served and leaves
    EXPECT_EQ(device.link.connected, 0);
    const Bytes reply = pc.take(4, 2000);
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[0], LinkHello);
}

}  // namespace
