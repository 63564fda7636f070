// `serve` with a PC connected, the built headless shell as a user runs it: the serve's time
// running out does not cut a PC off in the middle of a write; the shell ends once the PC has
// left, and a write the PC never finished leaves the old file whole and no temporary file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "free_port.h"
#include "link_peer.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // generous, for a loaded machine
// The serve's own time. The PC must have connected before it runs out, and a loaded machine may
// keep the test from seeing the port for a good while after the shell starts serving.
constexpr int kServeMs = 2000;

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HeadlessServeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("serve-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "map");
        std::ofstream(dir / "map" / "new.inf", std::ios::binary) << "old";
    }
    void TearDown() override {
        if (pc >= 0) close(pc);
        if (shell > 0 && !exited) {
            kill(shell, SIGKILL);
            waitpid(shell, nullptr, 0);
        }
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // Starts the shell serving for `serveMs` and connects a PC to it.
    void startServing(int serveMs) {
        const std::string script = "key KeyPower; serve " + std::to_string(serveMs);
        std::vector<std::string> args = {LUMETRA_HEADLESS_PATH, "--dir", dir.string()};
        args.insert(args.end(), {"--link-address", "127.0.0.1", "--link-port", "0", "-e", script});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        ASSERT_EQ(posix_spawn(&shell, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        uint16_t port = 0;
        for (const auto end = Clock::now() + kPatience; port == 0 && Clock::now() < end;) {
            port = listeningPort(shell);
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(port, 0) << "the shell does not listen";
        listening = Clock::now();
        pc = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        where.sin_port = htons(port);
        ASSERT_EQ(connect(pc, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0);
        timeval wait{static_cast<time_t>(kPatience.count()), 0};
        setsockopt(pc, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }

    // Sends a request and takes its 4-byte reply.
    Bytes exchange(const Bytes& bytes) {
        EXPECT_EQ(send(pc, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
        Bytes reply(4);
        const ssize_t got = recv(pc, reply.data(), reply.size(), MSG_WAITALL);
        reply.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return reply;
    }

    // The shell's exit status once it has ended within kPatience, or -1.
    int ended() {
        for (const auto end = Clock::now() + kPatience; Clock::now() < end;) {
            int status = 0;
            if (waitpid(shell, &status, WNOHANG) == shell) {
                exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    bool stillRunning() { return waitpid(shell, nullptr, WNOHANG) == 0; }

    // The serve began before its port was seen, so its time is up a little after this.
    void waitUntilTheServesTimeIsUp() {
        std::this_thread::sleep_until(listening + std::chrono::milliseconds(kServeMs + 500));
    }

    size_t filesInMap() {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(dir / "map"), fs::directory_iterator{}));
    }

    fs::path dir;
    pid_t shell = -1;
    bool exited = false;
    int pc = -1;
    Clock::time_point listening;
};

TEST_F(HeadlessServeTest, APcInTheMiddleOfAWriteHoldsTheServeUntilItLeaves) {
    startServing(kServeMs);
    ASSERT_EQ(exchange(pathRequest(167, "map/new.inf")).size(), 4u);
    ASSERT_EQ(exchange(request(163, {'n', 'e'})).size(), 4u);      // not the last block
    waitUntilTheServesTimeIsUp();
    EXPECT_TRUE(stillRunning());
    EXPECT_EQ(filesInMap(), 2u);  // the file and the write's temporary file
    ASSERT_EQ(exchange(request(163, {'w'}, 1)).size(), 4u);  // the last block
    const uint8_t goodbye[4] = {161, 0, 0, 0};
    ASSERT_EQ(send(pc, goodbye, sizeof goodbye, MSG_NOSIGNAL), 4);
    EXPECT_EQ(ended(), 0);
    EXPECT_EQ(readBytes(dir / "map" / "new.inf"), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(filesInMap(), 1u);
}

TEST_F(HeadlessServeTest, APcThatLeavesInTheMiddleOfAWriteLeavesTheOldFile) {
    startServing(kServeMs);
    ASSERT_EQ(exchange(pathRequest(167, "map/new.inf")).size(), 4u);
    ASSERT_EQ(exchange(request(163, {'n', 'e'})).size(), 4u);
    waitUntilTheServesTimeIsUp();
    EXPECT_TRUE(stillRunning());
    close(pc);
    pc = -1;
    EXPECT_EQ(ended(), 0);
    EXPECT_EQ(readBytes(dir / "map" / "new.inf"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(filesInMap(), 1u);
}

}  // namespace
