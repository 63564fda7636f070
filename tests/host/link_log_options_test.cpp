// --link-log FILE and --link-log-bytes on both shells: where the log goes, and the faults
// reported before anything runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable. The run helper copies its entries, less
// two, into the environment of the child.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The status stays -1 when the program could not be spawned or did not exit by itself, for
// instance when a signal ended it, so neither case can pass for the 0 or 2 the tests expect.
struct Outcome {
    int status = -1;
    std::string out;
    std::string errors;
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LinkLogOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together keep tests that run at the same time in separate
        // processes out of each other's folders.
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              ("LinkLogOptions-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "store");
    }
    void TearDown() override {
        std::error_code ec;
        // A failed test leaves its folder behind with the log and both output files. The error
        // code overload keeps a failed removal from throwing.
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // Runs `program` with `args` in the scratch folder, without a display: a window that
    // should not have opened ends at once.
    Outcome run(const char* program, std::vector<std::string> args) {
        // This must come before the pointers are collected, because an insertion moves the strings
        // and would leave the pointers dangling.
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions run in the order they are added. The two output files are opened before the
        // change of folder, so a relative scratch path would still resolve from the parent's
        // folder.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // From here on relative names such as store and link.log mean places in the scratch
        // folder.
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        Outcome r;
        pid_t pid = -1;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            // Searching backwards from position 0 can match only at the start, so a variable that
            // merely contains DISPLAY= further on is kept.
            if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(*e);
        }
        env.push_back(nullptr);
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return r;
        int status = 0;
        // The output files are read only after the child has ended, when it can write no more to
        // them.
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readText(dir / "out");
        r.errors = readText(dir / "err");
        return r;
    }

    fs::path dir;
};

// Port 0 by socket convention lets the system pick a free port, so the test matches the logged
// address only up to its colon.
const std::vector<std::string> kLoopback = {"--link-address", "127.0.0.1", "--link-port", "0"};

std::vector<std::string> with(std::vector<std::string> args) {
    args.insert(args.begin(), kLoopback.begin(), kLoopback.end());
    return args;
}

TEST_F(LinkLogOptionsTest, TheLogGoesToAFileWhereTheShellStartedOrToStandardError) {
    Outcome r = run(LUMETRA_HEADLESS_PATH,
                    with({"--dir", "store", "--link-log", "link.log", "-e", "key KeyPower"}));
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string log = readText(dir / "link.log");
    EXPECT_EQ(log.rfind("# PC link log: ", 0), 0u) << log;
    EXPECT_NE(log.find(" listening on 127.0.0.1:"), std::string::npos) << log;
    // A relative log name counts from the folder the shell started in and not from the one given
    // with --dir.
    EXPECT_FALSE(fs::exists(dir / "store" / "link.log"));

    r = run(LUMETRA_HEADLESS_PATH, with({"--link-log", "-", "-e", "key KeyPower"}));
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find(" listening on 127.0.0.1:"), std::string::npos) << r.errors;
}

TEST_F(LinkLogOptionsTest, FaultsOfBothShellsStopBeforeAnythingRuns) {
    for (const char* program : {LUMETRA_HEADLESS_PATH, LUMETRA_WINDOW_PATH}) {
        SCOPED_TRACE(program);
        const bool headless = std::string(program) == LUMETRA_HEADLESS_PATH;
        const auto args = [&](std::vector<std::string> a) {
            // Only the headless shell is given a script here; the window program gets the bare
            // options.
            if (headless) a.insert(a.end(), {"-e", "key KeyPower"});
            return with(a);
        };
        Outcome r = run(program, args({"--link-log-bytes"}));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.errors.find("--link-log-bytes adds to a log: give --link-log FILE too"),
                  std::string::npos)
            << r.errors;
        r = run(program, args({"--link-log", "no-such-folder/link.log"}));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.errors.find("cannot write the link log 'no-such-folder/link.log': No such "
                                "file or directory"),
                  std::string::npos)
            << r.errors;
        // Help is asked for without the loopback options, and its text is expected on standard
        // output, not on standard error.
        r = run(program, {"--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("--link-log FILE"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--link-log-bytes"), std::string::npos) << r.out;
    }
}

}  // namespace
