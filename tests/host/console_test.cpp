// The emulator console of the built headless shell, as a test suite of a PC tool would use it:
// `lumetra-headless --console 0 --serve-until-quit` started on a copy of the default store,
// driven over the console in real time and ended with its quit. What it shows is compared
// with the headless shell's own frames after the same keys and controls; its faults with the
// headless shell's messages for the same lines; and hostile consoles (overlong lines, binary
// bytes, one that never reads, hundreds at once, another user's) leave the instrument and
// the other consoles served. Waits end as soon as the answer is there; their limits are
// generous, for a loaded machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console_client.h"
#include "host/key_table.h"
#include "other_user.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kPatience = std::chrono::seconds(30);
constexpr const char* kClock = "2026-03-02T08:05:09Z";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program to its end, or starts it to run beside the test; standard error into a file.
class Program {
public:
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool start(std::vector<std::string> args, const fs::path& errors) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) pid_ = -1;
        return spawned == 0;
    }
    // The exit status, or nothing when it has not ended within kPatience.
    std::optional<int> wait() {
        const Clock::time_point end = Clock::now() + kPatience;
        while (pid_ > 0 && Clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("console-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    fs::path storeCopy(const std::string& name) {
        const fs::path copy = dir / name;
        fs::copy(LUMETRA_DEFAULT_STORE, copy, fs::copy_options::recursive);
        return copy;
    }

    // Starts the instrument serving until a console's quit (or as `scripts` say), and
    // connects `console` to it.
    void startInstrument(ConsoleClient& console,
                         const std::vector<std::string>& scripts = {"--serve-until-quit"}) {
        const fs::path store = storeCopy("served");
        std::vector<std::string> args = {LUMETRA_HEADLESS_PATH, "--dir", store.string(),
                                         "--clock", kClock, "--link-port", "0", "--console", "0"};
        args.insert(args.end(), scripts.begin(), scripts.end());
        ASSERT_TRUE(shell.start(args, dir / "served-errors.txt"));
        for (const Clock::time_point end = Clock::now() + kPatience;
             port == 0 && Clock::now() < end;) {
            port = consolePortIn(shellErrors());
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(port, 0) << shellErrors();
        ASSERT_TRUE(console.connect(port));
    }

    // Asks `console` for the state until it holds `wanted`; the last answer.
    std::string awaitState(ConsoleClient& console, const std::string& wanted) {
        std::string state;
        for (const Clock::time_point end = Clock::now() + kPatience; Clock::now() < end;) {
            state = console.ask("state").value_or("(no answer)");
            if (state.find(wanted) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return state;
    }

    // The headless shell run to its end on the script `scripts` give: its standard error.
    std::string runHeadless(const fs::path& store, const std::vector<std::string>& scripts,
                            int& status) {
        Program p;
        const fs::path errors = dir / "headless-errors.txt";
        std::vector<std::string> args = {LUMETRA_HEADLESS_PATH, "--dir", store.string(),
                                         "--clock", kClock, "--link-port", "0"};
        args.insert(args.end(), scripts.begin(), scripts.end());
        EXPECT_TRUE(p.start(args, errors));
        status = p.wait().value_or(-1);
        return readText(errors);
    }

    std::string shellErrors() { return readText(dir / "served-errors.txt"); }

    fs::path dir;
    Program shell;
    uint16_t port = 0;
};

std::string centre(KeyCode code) {
    const FaceKey& key = kFaceKeys[code];
    return std::to_string(key.centre.x) + " " + std::to_string(key.centre.y);
}

TEST_F(ConsoleTest, KeysAControlAndAShotShowWhatTheHeadlessShellShowsAndQuitEndsIt) {
    ConsoleClient console;
    startInstrument(console);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(console.ask("state"), "OK power=off battery=70 pc=no");
    const std::optional<std::string> dark = console.ask("screen");
    ASSERT_TRUE(dark);
    EXPECT_EQ(console.ask("key KeyPower"), "OK");
    // The start-up screen stands for a second, then the mode menu.
    EXPECT_EQ(awaitState(console, "mode=menu"),
              "OK power=on group=operation mode=menu battery=70 pc=no");
    // A control, and a click on the face's F2 key: the Trace group with the battery low.
    EXPECT_EQ(console.ask("battery 20; click " + centre(KeyF2)), "OK");
    EXPECT_EQ(console.ask("state"), "OK power=on group=trace screen=folders battery=20 pc=no");
    EXPECT_EQ(console.ask("shot trace.png"), "OK");
    const fs::path asked = dir / "asked.png";
    EXPECT_EQ(console.ask("screen " + asked.string()), "OK " + asked.string());
    const std::optional<std::string> hash = console.ask("screen");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->size(), 3u + 16u) << *hash;
    EXPECT_NE(*hash, *dark);

    // The headless shell's frame of the same state, on virtual time.
    const fs::path store = storeCopy("scripted");
    int status = -1;
    const std::string errors =
        runHeadless(store, {"-e", "key KeyPower; wait 1000; battery 20; key KeyF2; shot trace.png"},
                    status);
    ASSERT_EQ(status, 0) << errors;
    const std::string frame = readText(store / "trace.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(readText(dir / "served" / "trace.png"), frame) << "the console's shot";
    EXPECT_EQ(readText(asked), frame) << "the screen question's picture";

    // One command ends the instrument; its answer still arrives.
    EXPECT_EQ(console.ask("quit"), "OK bye");
    EXPECT_TRUE(console.closedByConsole());
    EXPECT_EQ(shell.wait(), 0) << shellErrors();
}

TEST_F(ConsoleTest, EveryLineGetsOneAnswerAndAFaultyLineTheHeadlessShellsMessage) {
    ConsoleClient console;
    startInstrument(console);
    ASSERT_FALSE(HasFailure());
    // Lines the headless shell refuses: the console answers with its message, and a faulty
    // line runs none of its commands (the KeyPower before the fault is not pressed).
    const std::string refused[] = {
        "frobnicate",        "key KeyNope",          "click 10",
        "battery 101",       "network no-such-thing", "clock 2026-13-01T00:00:00Z",
        "shot picture.gif",  "key KeyPower; key",     "key \"KeyOk",
        "key KeyOk\x01\x02", "\xff\xfe\x80",          std::string("key\0KeyOk", 9),
    };
    const fs::path scratch = storeCopy("scratch");
    const fs::path script = dir / "line.txt";
    for (const std::string& line : refused) {
        std::ofstream(script, std::ios::binary) << line << "\n";
        int status = -1;
        const std::string said = runHeadless(scratch, {"--script", script.string()}, status);
        ASSERT_EQ(status, 2) << said;
        const std::string prefix = script.string() + ":1: ";
        ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
        const std::string message = said.substr(prefix.size(), said.find('\n') - prefix.size());
        EXPECT_EQ(console.ask(line), "ERR " + message) << line;
    }
    // What the console itself refuses, and lines that ask nothing.
    const std::pair<std::string, std::string> answers[] = {
        {"wait 100", "ERR 'wait' and 'serve' are for scripts: the console's instrument runs in "
                     "real time"},
        {"key KeyPower; serve 5", "ERR 'wait' and 'serve' are for scripts: the console's "
                                  "instrument runs in real time"},
        {"state now", "ERR 'state' takes no arguments"},
        {"screen a.png b.png", "ERR 'screen' takes a path or nothing, got 2 arguments"},
        {"screen a.bmp", "ERR screen path must end in \".png\" or \".ppm\": 'a.bmp'"},
        {"", "OK"},
        {"   # a comment", "OK"},
    };
    for (const auto& [line, answer] : answers) EXPECT_EQ(console.ask(line), answer) << line;
    EXPECT_EQ(console.ask("state"), "OK power=off battery=70 pc=no") << "nothing ran";
    const std::optional<std::string> help = console.ask("help");
    ASSERT_TRUE(help);
    for (const char* word : {"key NAME", "click X Y", "shot PATH", "battery", "network",
                             "clock", "screen [PATH]", "state", "help", "quit"}) {
        EXPECT_NE(help->find(word), std::string::npos) << word << " in " << *help;
    }
    // Several lines sent at once are answered one by one, in their order.
    ASSERT_TRUE(console.send("battery 40\nstate\nfrobnicate\nbattery 50\nstate\n"));
    EXPECT_EQ(console.line(), "OK");
    EXPECT_EQ(console.line(), "OK power=off battery=40 pc=no");
    EXPECT_EQ(console.line(), "ERR unknown command 'frobnicate'");
    EXPECT_EQ(console.line(), "OK");
    EXPECT_EQ(console.line(), "OK power=off battery=50 pc=no");
    EXPECT_EQ(console.ask("quit"), "OK bye");
    EXPECT_EQ(shell.wait(), 0) << shellErrors();
}

TEST_F(ConsoleTest, HostileConsolesLeaveTheInstrumentAndTheOtherConsolesServed) {
    ConsoleClient console;
    startInstrument(console);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(console.ask("key KeyPower"), "OK");

    // A line past 64 KiB: one answer, and the connection closed.
    {
        ConsoleClient overlong;
        ASSERT_TRUE(overlong.connect(port));
        ASSERT_TRUE(overlong.send(std::string(70 * 1024, 'a')));
        EXPECT_EQ(overlong.line(),
                  "ERR line longer than 64 KiB; the console closes this connection");
        EXPECT_TRUE(overlong.closedByConsole());
    }
    EXPECT_EQ(console.ask("battery 30"), "OK");

    // A console that sends and never reads is closed once its answers pile up.
    {
        ConsoleClient deaf;
        ASSERT_TRUE(deaf.connect(port, 4096));
        std::string flood;
        for (int i = 0; i < 4096; ++i) flood += "help\n";
        bool closed = false;
        for (const Clock::time_point end = Clock::now() + kPatience;
             !closed && Clock::now() < end;) {
            closed = !deaf.send(flood);
        }
        EXPECT_TRUE(closed) << "a console that never reads is closed";
    }
    EXPECT_EQ(console.ask("state").value_or("").rfind("OK power=on", 0), 0u);

    // Hundreds at once: past the most the console takes, each is told so and closed.
    std::vector<std::unique_ptr<ConsoleClient>> crowd;
    for (int i = 0; i < 300; ++i) {
        crowd.push_back(std::make_unique<ConsoleClient>());
        ASSERT_TRUE(crowd.back()->connect(port)) << i;
    }
    // Each one asks; those let in are answered, the rest were told there is no room.
    int served = 0;
    int turnedAway = 0;
    for (const auto& c : crowd) {
        const std::optional<std::string> answer = c->ask("battery 40");
        if (answer == "OK") ++served;
        if (answer == "ERR too many consoles are connected (at most 32)") ++turnedAway;
    }
    EXPECT_EQ(served, 31) << "with the first console, 32 at most";
    EXPECT_EQ(turnedAway, 300 - 31);
    EXPECT_EQ(console.ask("state").value_or("").rfind("OK power=on", 0), 0u);
    crowd.clear();
    // Once they have left, a new console is let in again.
    std::optional<std::string> again;
    for (const Clock::time_point end = Clock::now() + kPatience;
         again != "OK" && Clock::now() < end;) {
        ConsoleClient late;
        if (late.connect(port)) again = late.ask("battery 45");
    }
    EXPECT_EQ(again, "OK");
    EXPECT_EQ(console.ask("quit"), "OK bye");
    EXPECT_EQ(shell.wait(), 0) << shellErrors();
}

TEST_F(ConsoleTest, AnotherUsersProgramIsRefusedUnservedAndSaidOnce) {
    if (!OtherUserClient::possible()) {
        GTEST_SKIP() << "not run as root: no console of another user can be made here";
    }
    ConsoleClient console;
    startInstrument(console);
    ASSERT_FALSE(HasFailure());
    for (int i = 0; i < 2; ++i) {
        OtherUserClient nobody(port, {'k', 'e', 'y', ' ', 'K', 'e', 'y', 'P', 'o', 'w', 'e', 'r',
                                      '\n'},
                               1);
        const std::optional<std::vector<uint8_t>> got = nobody.received(nullptr, 30000);
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->empty()) << "closed without an answer";
    }
    EXPECT_EQ(console.ask("state"), "OK power=off battery=70 pc=no") << "its key was not pressed";
    const std::string errors = shellErrors();
    const std::string said =
        "lumetra-headless: the console refused a connection of user 65534: it serves only this "
        "user's programs; further ones are not said\n";
    EXPECT_NE(errors.find(said), std::string::npos) << errors;
    EXPECT_EQ(errors.find(said), errors.rfind(said)) << "said once";
    EXPECT_EQ(console.ask("quit"), "OK bye");
    EXPECT_EQ(shell.wait(), 0) << shellErrors();
}

}  // namespace

namespace {

TEST_F(ConsoleTest, ItsOptionsAreCheckedAndWhereItListensIsSaid) {
    const fs::path store = storeCopy("store");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;  // the start of a line of standard error
    };
    const std::vector<Case> cases = {
        {{"--console", "65536", "-e", "key KeyPower"},
         2,
         "lumetra-headless: bad --console '65536' (want 0..65535)"},
        {{"--console-address", "localhost", "--console", "0", "-e", "key KeyPower"},
         2,
         "lumetra-headless: bad --console-address 'localhost' (want an IPv4 address)"},
        {{"--serve-until-quit"},
         2,
         "lumetra-headless: --serve-until-quit ends with a console's quit: give --console PORT"},
        {{"--console", "0"}, 2, "lumetra-headless: no script given"},
        {{"--console", "0", "-e", "key KeyPower"},
         0,
         "lumetra-headless: the console listens on 127.0.0.1:"},
        {{"--console-address", "0.0.0.0", "--console", "0", "-e", "key KeyPower"},
         0,
         "lumetra-headless: the console listens on 0.0.0.0:"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--link-port", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Program p;
        std::vector<std::string> argv = {LUMETRA_HEADLESS_PATH, "--dir", store.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(p.start(argv, dir / "errors.txt"));
        EXPECT_EQ(p.wait(), c.status) << c.said;
        const std::string errors = readText(dir / "errors.txt");
        EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    }
    // Open to the network, it says what anyone who reaches it can do.
    EXPECT_NE(readText(dir / "errors.txt")
                  .find(": other computers that reach it can press the instrument's keys and "
                        "write files where it runs, with no password\n"),
              std::string::npos);

    // A port another program listens on: said, and nothing runs.
    ConsoleClient first;
    startInstrument(first);
    ASSERT_FALSE(HasFailure());
    Program second;
    ASSERT_TRUE(second.start({LUMETRA_HEADLESS_PATH, "--dir", storeCopy("second").string(),
                              "--link-port", "0", "--console", std::to_string(port), "-e",
                              "key KeyPower; shot ran.png"},
                             dir / "second-errors.txt"));
    EXPECT_EQ(second.wait(), 2);
    EXPECT_EQ(readText(dir / "second-errors.txt"),
              "lumetra-headless: the console cannot listen on port " + std::to_string(port) +
                  ": Address already in use\n");
    EXPECT_FALSE(fs::exists(dir / "second" / "ran.png"));
    EXPECT_EQ(first.ask("quit"), "OK bye");
    EXPECT_EQ(shell.wait(), 0) << shellErrors();
}

// Without --serve-until-quit a console's quit closes its own connection only; the serve goes
// on to its end.
TEST_F(ConsoleTest, QuitClosesOnlyItsOwnConnectionWhileAScriptServes) {
    ConsoleClient console;
    startInstrument(console, {"-e", "key KeyPower; serve 8000; shot served.png"});
    ASSERT_FALSE(HasFailure());
    ConsoleClient other;
    ASSERT_TRUE(other.connect(port));
    EXPECT_EQ(console.ask("quit"), "OK bye");
    EXPECT_TRUE(console.closedByConsole());
    EXPECT_EQ(other.ask("battery 30"), "OK");
    EXPECT_EQ(other.ask("state").value_or("").rfind("OK power=on", 0), 0u);
    EXPECT_EQ(shell.wait(), 0) << shellErrors();
    EXPECT_TRUE(fs::exists(dir / "served" / "served.png")) << "the script ran to its end";
}

}  // namespace
