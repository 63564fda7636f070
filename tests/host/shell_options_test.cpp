// What both desktop shells do with their working directory before anything runs, as a user
// starts them: one instrument to a folder, and no store seeded into itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "display_environment.h"
#include "free_port.h"

namespace fs = std::filesystem;

namespace {

const std::string kHeadless = LUMETRA_HEADLESS_PATH;
const std::string kWindow = LUMETRA_WINDOW_PATH;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry under `dir` with what a file holds ("/" for a folder, "->" and its text for a
// link): what a second instrument must leave as it was.
std::map<std::string, std::string> entriesUnder(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        if (entry.is_symlink()) {
            entries[name] = "->" + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = "/";
        } else {
            entries[name] = readText(entry.path());
        }
    }
    return entries;
}

struct Ran {
    int status = -1;
    std::string errors;
};

class ShellOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("ShellOptions-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        for (const pid_t pid : started) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // Starts `args` in folder `in` (the scratch folder when empty), standard error into
    // `errors`; the pid, killed at the end of the test unless waited for.
    pid_t start(std::vector<std::string> args, const fs::path& errors, const fs::path& in = {}) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = environmentWithoutDisplay();
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string folder = (in.empty() ? dir : in).string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        if (pid > 0) started.push_back(pid);
        return pid;
    }

    // Runs `args` to its end.
    Ran run(const std::vector<std::string>& args, const fs::path& in = {}) {
        const fs::path errors = dir / "errors.txt";
        Ran ran;
        const pid_t pid = start(args, errors, in);
        if (pid <= 0) return ran;
        int status = 0;
        if (waitpid(pid, &status, 0) == pid) {
            started.erase(std::find(started.begin(), started.end(), pid));
            ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        ran.errors = readText(errors);
        fs::remove(errors);
        return ran;
    }

    fs::path dir;
    std::vector<pid_t> started;
};

// Instrument A works in the folder (serving the PC link); every way of starting a second one
// there stops at once with one line naming A's process, having changed nothing: no seeding,
// no power-on clean-up, no settings written, no log emptied. Once A is gone, whatever way it
// went, the folder is free again.
TEST_F(ShellOptionsTest, ASecondInstrumentOnAFolderInUseSaysWhoHasItAndChangesNothing) {
    const std::string store = LUMETRA_DEFAULT_STORE;
    const fs::path work = dir / "work";
    const pid_t first =
        start({kHeadless, "--store", store, "--dir", "work", "--link-address", "127.0.0.1",
               "--link-port", "0", "-e", "key KeyPower; serve 60000"},
              dir / "first-errors.txt");
    ASSERT_GT(first, 0);
    // It listens once it holds the folder and has powered on.
    uint16_t port = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (port == 0 && std::chrono::steady_clock::now() < end) {
        port = listeningPort(first);
        if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(port, 0) << readText(dir / "first-errors.txt");

    // What a second instrument would change: a PC's write in progress on A (its temporary
    // file, which a power-on clears), a file the store would bring back, the log.
    std::ofstream(work / "serv/settings.tmp-a1B2c3") << "half a write";
    fs::remove(work / "serv/list_comments_targets");
    std::ofstream(dir / "link.log") << "A's log";
    fs::create_directory_symlink(work, dir / "alias");
    const std::map<std::string, std::string> before = entriesUnder(work);

    const std::string script =
        "key KeyPower; wait 1500; key KeyPower; key KeyF1; shot second.ppm";
    const std::string holder = "(process " + std::to_string(first) + ")";
    struct Case {
        std::vector<std::string> args;
        fs::path in;
        std::string named;  // the folder as the message names it
    };
    const Case cases[] = {
        {{kHeadless, "--dir", "work", "-e", script}, {}, "work"},
        {{kHeadless, "--store", store, "--dir", "work/", "-e", script}, {}, "work/"},
        {{kHeadless, "-e", script}, work, "."},
        {{kHeadless, "--dir", "alias", "--link-log", "link.log", "-e", script}, {}, "alias"},
        {{kWindow, "--dir", "work"}, {}, "work"},
        {{kWindow, "--store", store, "--dir", (dir / "alias").string()}, {},
         (dir / "alias").string()},
    };
    for (const Case& c : cases) {
        const std::string program = c.args[0] == kWindow ? "lumetra" : "lumetra-headless";
        SCOPED_TRACE(program + " in " + c.named);
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, {"--link-port", "0"});
        const Ran second = run(args, c.in);
        EXPECT_EQ(second.status, 2);
        EXPECT_EQ(second.errors, program + ": another instrument works in " + c.named + " " +
                                     holder +
                                     "; one working directory serves one instrument at a time\n");
        EXPECT_TRUE(entriesUnder(work) == before) << "the folder is as A has it";
        EXPECT_EQ(readText(dir / "link.log"), "A's log");
    }

    // However A ends, the system lets go of its lock.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    started.clear();
    const Ran after = run({kHeadless, "--link-port", "0", "--dir", "work", "-e", script});
    EXPECT_EQ(after.status, 0) << after.errors;
    EXPECT_TRUE(fs::exists(work / "second.ppm"));
    EXPECT_FALSE(fs::exists(work / "serv/settings.tmp-a1B2c3")) << "its power-on cleared it";
}

// --store S --dir S/work would copy the store into itself, a level deeper each time; the
// other way round the instrument would write into the store it is filled from. Both shells
// refuse either with one line before they make or change anything.
TEST_F(ShellOptionsTest, AStoreAndAWorkingDirectoryInsideEachOtherAreRefused) {
    const fs::path store = dir / "store";
    fs::create_directories(store / "serv");
    std::ofstream(store / "serv" / "settings") << "settings";
    fs::create_directories(dir / "work/store/serv");
    std::ofstream(dir / "work/store/serv/settings") << "settings";
    fs::create_directory_symlink(store, dir / "linked");
    const std::map<std::string, std::string> before = entriesUnder(dir);
    struct Case {
        std::vector<std::string> options;
        std::string fault;  // after "cannot seed "
    };
    const std::string inside = ": the working directory lies inside the store ";
    const Case cases[] = {
        {{"--store", "store", "--dir", "store/work"}, "store/work" + inside + "store"},
        {{"--store", "store/", "--dir", "store/a/../b/c"}, "store/a/../b/c" + inside + "store/"},
        {{"--store", "linked", "--dir", "store/work"}, "store/work" + inside + "linked"},
        {{"--store", "store", "--dir", "linked/work"}, "linked/work" + inside + "store"},
        {{"--store", "work/store", "--dir", "work"},
         "work: the store work/store lies inside the working directory"},
    };
    for (const std::string& program : {kHeadless, kWindow}) {
        const std::string name = program == kWindow ? "lumetra" : "lumetra-headless";
        for (const Case& c : cases) {
            SCOPED_TRACE(name + " " + c.options[1] + " " + c.options[3]);
            std::vector<std::string> args = {program, "--link-port", "0"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            if (program == kHeadless) args.insert(args.end(), {"-e", "shot shot.ppm"});
            const Ran ran = run(args);
            EXPECT_EQ(ran.status, 2);
            EXPECT_EQ(ran.errors, name + ": cannot seed " + c.fault + "\n");
            EXPECT_TRUE(entriesUnder(dir) == before) << "nothing made, nothing copied";
        }
    }
    // A folder beside the store whose name begins as the store's lies apart from it.
    EXPECT_EQ(run({kHeadless, "--link-port", "0", "--store", "store", "--dir", "store-work", "-e",
                   "shot shot.ppm"})
                  .status,
              0);
    EXPECT_EQ(readText(dir / "store-work/serv/settings"), "settings");
    EXPECT_EQ(run({kWindow, "--link-port", "0", "--store", "store", "--dir", "store-too"}).status,
              3)
        << "no display: it got as far as opening its window";
}

}  // namespace
