// The shells when whoever reads their output goes away: a pager quit, `head` done, a FIFO's
// reader ended. The instrument goes on; what was to be written there is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "display_environment.h"
#include "free_port.h"
#include "link_probe.h"

namespace fs = std::filesystem;

namespace {

class ClosedPipesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("ClosedPipes-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // Starts `args` in the scratch folder with standard output or error (`pipedFd` 1 or 2)
    // the writing end of a pipe whose reading end is already closed; the other one goes to
    // a file. The child's pid, or -1.
    pid_t start(std::vector<std::string> args, int pipedFd, const std::vector<std::string>& env) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envCopy = env;
        std::vector<char*> envp;
        for (std::string& e : envCopy) envp.push_back(e.data());
        envp.push_back(nullptr);
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return -1;
        close(ends[0]);
        const std::string other = (dir / "other-output.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], pipedFd);
        posix_spawn_file_actions_addopen(&actions, pipedFd == 1 ? 2 : 1, other.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        return pid;
    }

    // Its exit status; 128 + the signal that ended it, as a shell says it.
    static int statusOf(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    fs::path dir;
};

TEST_F(ClosedPipesTest, AShellWhoseOutputNobodyReadsRunsToItsEnd) {
    fs::create_directories(dir / "store" / "serv");
    fs::copy_file(fs::path(LUMETRA_DEFAULT_STORE) / "serv" / "settings",
                  dir / "store" / "serv" / "settings");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int pipedFd;
        int status;
        const char* made;  // a file the run leaves when it went on to the end; "" for none
    };
    const std::string store = (dir / "store").string();
    const Case cases[] = {
        {"the link log on standard error",
         {LUMETRA_HEADLESS_PATH, "--link-port", "0", "--link-log", "-", "-e",
          "key KeyPower; wait 1500; shot log.ppm"},
         2, 0, "log.ppm"},
        // What the headless shell says on standard output is a report beside the run: a
        // pipe that closes early loses the report, not the run.
        {"the seeding's line on standard output",
         {LUMETRA_HEADLESS_PATH, "--link-port", "0", "--store", store, "--dir", "seeded", "-e",
          "key KeyPower; wait 1500; shot seeded.ppm"},
         1, 0, "seeded/seeded.ppm"},
        {"the help on standard output", {LUMETRA_HEADLESS_PATH, "--help"}, 1, 0, ""},
        {"the window's link log on standard error, on to opening the window",
         {LUMETRA_WINDOW_PATH, "--link-port", "0", "--link-log", "-", "--dir", "."}, 2, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t pid = start(c.args, c.pipedFd, environmentWithoutDisplay());
        ASSERT_GT(pid, 0);
        EXPECT_EQ(statusOf(pid), c.status) << "141 is SIGPIPE";
        if (*c.made != 0) {
            EXPECT_TRUE(fs::exists(dir / c.made)) << c.made;
        }
    }
}

// `--link-log FIFO` read by `head -c N`: the reader takes the log's first bytes and leaves;
// the next line the link logs finds no reader. The log is given up, the PC is served, and
// the instrument goes on serving the next one.
TEST_F(ClosedPipesTest, ALinkLogWhoseReaderLeavesIsGivenUpAndThePcsAreStillServed) {
    const fs::path fifo = dir / "log.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const pid_t pid = start({LUMETRA_HEADLESS_PATH, "--link-address", "127.0.0.1",
                             "--link-port", "0", "--link-log", "log.fifo", "-e",
                             "key KeyPower; serve 60000"},
                            1, environmentWithoutDisplay());
    ASSERT_GT(pid, 0);
    // The log's heading arrives, then the reader has had enough.
    pollfd ready{reader, POLLIN, 0};
    char heading[16];
    ssize_t got = -1;
    if (poll(&ready, 1, 30000) == 1) got = read(reader, heading, sizeof heading);
    close(reader);
    EXPECT_EQ(got, static_cast<ssize_t>(sizeof heading));
    EXPECT_EQ(std::string(heading, 7), "# PC li");

    uint16_t port = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (port == 0 && std::chrono::steady_clock::now() < end) {
        port = listeningPort(pid);
        if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(port, 0);
    EXPECT_TRUE(linkAnswers("127.0.0.1", port)) << "the PC whose connection the log lost";
    EXPECT_TRUE(linkAnswers("127.0.0.1", port)) << "the next PC";
    kill(pid, SIGKILL);
    EXPECT_EQ(statusOf(pid), 128 + SIGKILL) << "it was still running";
}

}  // namespace
