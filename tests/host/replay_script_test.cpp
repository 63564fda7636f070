// The window's replay reads a recording by the headless shell's rules: a file the headless
// shell runs is one the window replays, a line it refuses the window refuses with the same
// words, and a pipe is read to its end.
#include "host/window/replay_script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader =
    "# lumetra recording: version 1.0, clock 2026-03-02T08:05:09Z, store 0123456789abcdef";

class ReplayScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("Replay-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "work");
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // Runs lumetra-headless on script file `script` in dir/work: its exit status and the
    // lines it wrote to standard error.
    std::pair<int, std::vector<std::string>> headless(const fs::path& script) {
        const fs::path errors = dir / "errors.txt";
        std::vector<std::string> all = {LUMETRA_HEADLESS_PATH, "--link-address", "127.0.0.1",
                                        "--link-port", "0", "--dir", (dir / "work").string(),
                                        "--clock", "2026-03-02T08:05:09Z", "--script",
                                        script.string()};
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return {-1, {}};
        int status = 0;
        waitpid(pid, &status, 0);
        std::ifstream in(errors);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lines};
    }

    fs::path dir;
};

// Each file as both shells take it: run, or refused at the same line with the same words.
TEST_F(ReplayScriptTest, TheWindowTakesAndRefusesWhatTheHeadlessShellDoes) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string text;
        std::string refusal;  // after "FILE:"; empty when both take the file
        size_t steps = 0;     // the window's steps when it takes the file
    };
    const Case cases[] = {
        {"byte-order mark", bom + "# a script\nwait 10\nshot a.ppm\nwait 5\n", "", 1},
        {"byte-order mark before a header",
         bom + kHeader + "\nwait 10\nshot screenshots/a.ppm\n", "", 1},
        {"line over 16 MiB", "wait 10\n" + std::string((16 << 20) + 1, ';') + "\nshot a.ppm\n",
         "2: line longer than 16 MiB"},
        {"old Mac line ends", std::string(kHeader) + "\rwait 10\rshot a.ppm\r",
         "1: control character 0x0D at column 85"},
        {"escapes in the header", std::string(kHeader) + "\x1b[2J\x1b]0;TITLE\x07\nwait 10\n",
         "1: control character 0x1B at column 85"},
        {"a plain script writes where it says",
         "shot ../outside.ppm\nshot " + (dir / "absolute.ppm").string() + "\n", "", 2},
        {"a recording's absolute shot",
         std::string(kHeader) + "\nwait 10\nshot " + (dir / "x.png").string() + "\n",
         "3: a recording's shot stays inside the working directory (a relative path without "
         "\"..\"): '" + (dir / "x.png").string() + "'"},
        {"a recording's shot through ..",
         std::string(kHeader) + "\nshot screenshots/../../x.ppm\n",
         "2: a recording's shot stays inside the working directory (a relative path without "
         "\"..\"): 'screenshots/../../x.ppm'"},
        {"a recording's quoted shot through ..", std::string(kHeader) + "\nshot \"..\"/x.ppm\n",
         "2: a recording's shot stays inside the working directory (a relative path without "
         "\"..\"): '../x.ppm'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "script.txt";
        std::ofstream(file, std::ios::binary) << c.text;
        ReplayScript script;
        std::string error;
        const bool taken = loadReplayScript(file.string(), script, error);
        const auto [status, errors] = headless(file);
        if (c.refusal.empty()) {
            EXPECT_TRUE(taken) << error;
            EXPECT_EQ(script.steps.size(), c.steps);
            EXPECT_EQ(status, 0) << (errors.empty() ? "" : errors.back());
        } else {
            const std::string said = file.string() + ":" + c.refusal;
            EXPECT_FALSE(taken);
            EXPECT_EQ(error, said);
            EXPECT_EQ(status, 2);
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.back(), said);
            // Nothing is said before a faulty first line: its header is not read.
            if (c.refusal.rfind("1:", 0) == 0) {
                EXPECT_EQ(errors.size(), 1u);
            }
        }
    }
    EXPECT_TRUE(fs::exists(dir / "outside.ppm") && fs::exists(dir / "absolute.ppm"));
    EXPECT_FALSE(fs::exists(dir / "x.png") || fs::exists(dir / "x.ppm"));
}

// A recording given as a pipe (`--replay <(cat rec.txt)`) is read to its end.
TEST_F(ReplayScriptTest, APipeIsReadToItsEnd) {
    std::string text = std::string(kHeader) + "\n";
    for (int i = 0; i < 20000; ++i) text += "wait 4\nkey KeyDown\n";
    text += "wait 100\n";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // A reader that stops early must not stop the test: the writer then sees the pipe shut.
    const auto earlier = std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        for (size_t at = 0; at < text.size();) {
            const ssize_t put = write(ends[1], text.data() + at, text.size() - at);
            if (put <= 0) break;
            at += static_cast<size_t>(put);
        }
        close(ends[1]);
    });
    ReplayScript script;
    std::string error;
    const bool taken = loadReplayScript("/dev/fd/" + std::to_string(ends[0]), script, error);
    close(ends[0]);
    writer.join();
    std::signal(SIGPIPE, earlier);
    ASSERT_TRUE(taken) << error;
    EXPECT_TRUE(script.hasHeader);
    EXPECT_EQ(script.header.store, "0123456789abcdef");
    ASSERT_EQ(script.steps.size(), 20000u);
    EXPECT_EQ(script.steps.back().atMs, 80000);
    EXPECT_EQ(script.steps.back().line, 40001);
    EXPECT_EQ(script.endMs, 80100);
}

}  // namespace
