// Who may use the link, and what the shell says when the link cannot listen. On the loopback
// a shell serves only programs of its own user: a connection of the user nobody is closed
// unserved and logged as a refusal (said once on standard error), unless --link-any-user or an
// address on the network lets every user in. The client of another user needs root to be made;
// without root those halves are skipped, saying so.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "free_port.h"
#include "link/link_log.h"
#include "link/link_poll.h"
#include "link/link_socket.h"
#include "link_peer.h"
#include "link_probe.h"
#include "link_programs.h"
#include "other_user.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoRoot = "not run as root: no client of another user can be made here";

struct Kept {
    LinkNoteKind kind;
    LinkRefusal refusal;
    uint32_t peerUser;
    uint16_t localPort;
};

class KeepingSink final : public LinkLogSink {
public:
    void note(const LinkNote& n) override {
        notes.push_back({n.kind, n.refusal, n.peerUser, n.localPort});
    }
    size_t count(LinkNoteKind kind) const {
        return static_cast<size_t>(std::count_if(notes.begin(), notes.end(),
                                                 [&](const Kept& k) { return k.kind == kind; }));
    }
    std::vector<Kept> notes;
};

class LinkUsersTest : public LinkTest {
protected:
    void SetUp() override {
        setLinkLogSink(&sink);
        LinkTest::SetUp();
    }
    void TearDown() override {
        setLinkLogSink(nullptr);
        LinkTest::TearDown();
    }
    // What a hello of the user nobody gets back: the link is polled meanwhile.
    std::optional<Bytes> helloOfNobody() {
        OtherUserClient nobody(port, request(LinkHello), 4);
        return nobody.received([] { pollLink(); });
    }
    KeepingSink sink;
};

TEST_F(LinkUsersTest, OnTheSameUsersLinkAnotherUsersConnectionIsClosedUnservedAndNoted) {
    requireSameLinkUser(true);
    {
        Peer mine(port);
        EXPECT_EQ(mine.exchange(request(LinkHello), 4), (Bytes{160, 0, 0, 2}));
    }
    EXPECT_EQ(sink.count(LinkNoteKind::ConnectionRefused), 0u);
    if (!OtherUserClient::possible()) GTEST_SKIP() << kNoRoot;
    const std::optional<Bytes> got = helloOfNobody();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->empty()) << "the link answered another user";
    ASSERT_EQ(sink.count(LinkNoteKind::ConnectionRefused), 1u);
    const Kept& refused = sink.notes.back();
    EXPECT_EQ(refused.kind, LinkNoteKind::ConnectionRefused);
    EXPECT_EQ(refused.refusal, LinkRefusal::OtherUser);
    EXPECT_EQ(refused.peerUser, kNobody);
    EXPECT_EQ(refused.localPort, port);
    EXPECT_EQ(sink.count(LinkNoteKind::Request), 1u) << "only this user's hello was read";
    EXPECT_EQ(device.linkState, 0);
    // The listener goes on: this user's next program is served.
    Peer mine(port);
    EXPECT_EQ(mine.exchange(request(LinkHello), 4), (Bytes{160, 0, 0, 2}));
}

TEST_F(LinkUsersTest, WithoutTheSameUserCheckEveryUserIsServed) {
    if (!OtherUserClient::possible()) GTEST_SKIP() << kNoRoot;
    requireSameLinkUser(false);
    const std::optional<Bytes> got = helloOfNobody();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (Bytes{160, 0, 0, 2}));
    EXPECT_EQ(sink.count(LinkNoteKind::ConnectionRefused), 0u);
}

// A program that closed its socket before the link took the connection leaves no owner to
// tell: it is refused too, and its request is not served.
TEST_F(LinkUsersTest, APcGoneBeforeItWasTakenIsRefusedOnTheSameUsersLink) {
    requireSameLinkUser(true);
    {
        Peer gone(port);
        gone.send(pathRequest(LinkMakeDirectory, "made"));
    }
    for (int i = 0; i < 20; ++i) pollLink();
    ASSERT_EQ(sink.count(LinkNoteKind::ConnectionRefused), 1u);
    EXPECT_EQ(sink.notes.back().refusal, LinkRefusal::OwnerGone);
    EXPECT_EQ(sink.count(LinkNoteKind::Request), 0u);
    EXPECT_FALSE(fs::exists("made"));
}

// The headless shell as a user runs it, serving on a free loopback port.
class HeadlessLinkUsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testFolder("lumetra-link-users");
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (instrument > 0) killProgram(instrument);
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // Starts the shell with `options`; its port, or 0 when it does not listen.
    uint16_t start(const std::vector<std::string>& options) {
        std::vector<std::string> args = {LUMETRA_HEADLESS_PATH, "--dir", dir.string(),
                                         "--link-port", "0", "--link-log",
                                         (dir / "link.log").string()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"-e", "key KeyPower; serve 60000"});
        instrument = spawnProgram(args, "/dev/null", dir / "out.txt", dir / "errors.txt");
        uint16_t port = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (port == 0 && std::chrono::steady_clock::now() < end) {
            port = listeningPort(instrument);
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return port;
    }

    // The shell's log and standard error once it has ended.
    void stop(std::string& log, std::string& errors) {
        killProgram(instrument);
        instrument = -1;
        log = readText(dir / "link.log");
        errors = readText(dir / "errors.txt");
    }

    fs::path dir;
    pid_t instrument = -1;
};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(HeadlessLinkUsersTest, OnlyTheShellsOwnUserIsServedUnlessEveryUserIsLetIn) {
    if (!OtherUserClient::possible()) {
        // This user's programs are served all the same.
        const uint16_t port = start({});
        ASSERT_NE(port, 0) << readText(dir / "errors.txt");
        EXPECT_TRUE(linkAnswers("127.0.0.1", port));
        GTEST_SKIP() << kNoRoot;
    }
    struct Case {
        std::vector<std::string> options;
        bool nobodyServed;
    };
    const Case cases[] = {
        {{}, false},
        {{"--link-any-user"}, true},
        {{"--link-address", "0.0.0.0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "no option" : c.options[0]);
        const uint16_t port = start(c.options);
        ASSERT_NE(port, 0) << readText(dir / "errors.txt");
        // Twice, so that standard error shows it says the first refusal only.
        for (int round = 0; round < 2; ++round) {
            OtherUserClient nobody(port, request(LinkHello), 4);
            const std::optional<Bytes> got = nobody.received(nullptr, 30000);
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, c.nobodyServed ? (Bytes{160, 0, 0, 2}) : Bytes{});
        }
        EXPECT_TRUE(linkAnswers("127.0.0.1", port)) << "this user's program is served";
        std::string log;
        std::string errors;
        stop(log, errors);
        const std::string because = "refused: its socket belongs to user 65534, another user of "
                                    "this computer (--link-any-user lets every user in)";
        EXPECT_EQ(occurrences(log, " ! connection to 127.0.0.1:" + std::to_string(port) + " " +
                                       because),
                  c.nobodyServed ? 0u : 2u)
            << log;
        const size_t said = occurrences(errors, "lumetra-headless: the PC link refused a "
                                                "connection from 127.0.0.1:");
        EXPECT_EQ(said, c.nobodyServed ? 0u : 1u) << errors;
        if (!c.nobodyServed) {
            EXPECT_NE(errors.find(": its socket belongs to user 65534, another user of this "
                                  "computer (--link-any-user lets every user in); the link log "
                                  "has any further ones\n"),
                      std::string::npos)
                << errors;
        }
    }
}

// A port taken by another program, and an address the computer does not have: the shell says
// in one line that the link cannot listen and why, and so does the log, where a tool waits for
// "listening on".
TEST_F(HeadlessLinkUsersTest, ALinkThatCannotListenSaysSoOnStandardErrorAndInTheLog) {
    uint16_t busy = 0;
    const int taken = listenOnLoopback(1, busy);
    ASSERT_GE(taken, 0);
    struct Case {
        std::vector<std::string> options;
        std::string where;
        int error;
    };
    const std::string port = std::to_string(busy);
    const Case cases[] = {
        {{"--link-port", port}, "127.0.0.1:" + port, EADDRINUSE},
        {{"--link-address", "192.0.2.1", "--link-port", "0"}, "192.0.2.1 (any free port)",
         EADDRNOTAVAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::vector<std::string> args = {LUMETRA_HEADLESS_PATH, "--dir", dir.string(),
                                         "--link-log", (dir / "link.log").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-e", "key KeyPower; wait 500; key KeyPower; key KeyPower"});
        const Outcome r = runProgram(args, dir);
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.errors, "lumetra-headless: the PC link cannot listen on " + c.where + ": " +
                                std::strerror(c.error) + "; the instrument runs without it\n");
        const std::string log = readText(dir / "link.log");
        EXPECT_EQ(log.find("listening on"), std::string::npos) << log;
        const std::string logWhere =
            c.where == "192.0.2.1 (any free port)" ? "192.0.2.1:0 (any free port)" : c.where;
        EXPECT_NE(log.find(" cannot listen on " + logWhere + ": " + std::strerror(c.error) +
                           "; no PC can connect\n"),
                  std::string::npos)
            << log;
    }
    close(taken);
}

}  // namespace
