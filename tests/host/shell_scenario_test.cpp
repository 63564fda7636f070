// The shells with --scenario, as a user runs them: in the headless shell a scenario it can use
// runs the script, one it cannot is one line and exit 2 with the working directory untouched,
// and a recording's replay compares the scenario it runs with the one the recording names; the
// window refuses one before it makes the user's folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. run() hands it on, so the headless shell inherits
// the test's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A status of -1 means that the shell did not start or was ended by a signal, which no expected
// exit code can match.
struct Outcome {
    int status = -1;
    std::string errors;
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Eight zero-padded hex digits and the terminating NUL fill the nine bytes: a checksum of 0x1a2b
// becomes "00001a2b". The padding matters because the text is compared with the shell's messages
// character by character.
std::string crcText(const std::string& bytes) {
    char text[9];
    std::snprintf(
        text, sizeof text, "%08lx",
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    return text;
}

// Serves both as the file SetUp writes and as the input of crcText(), so the checksum expected in
// a message follows any edit made here.
const std::string kTown =
    "name = \"Town\"\n"
    "[drive]\n"
    "points = [[29.9404, -90.0630], [29.9410, -90.0630]]\n"
    "[[leaks]]\n"
    "latitude = 29.9407\n"
    "longitude = -90.0631\n"
    "field = 100\n";
// Differs from the town in name and bytes, so a replay can tell the two apart by checksum as well
// as by name.
const std::string kVillage =
    "name = \"Village\"\n"
    "[drive]\n"
    "points = [[29.9404, -90.0630]]\n";

class ShellScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("ShellScenario-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenarios");
        std::ofstream(dir / "scenarios" / "town.toml") << kTown;
        std::ofstream(dir / "scenarios" / "village.toml") << kVillage;
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // lumetra-headless in the scratch folder on a working directory `work` seeded from the
    // default store, on a free loopback port.
    Outcome run(const std::vector<std::string>& args) {
        // Kept beside `work` and not in it, since a test checks that `work` was never made.
        const fs::path errorsPath = dir / "stderr.txt";
        std::vector<std::string> all = {LUMETRA_HEADLESS_PATH,
                                        "--link-address",
                                        "127.0.0.1",
                                        "--link-port",
                                        "0",
                                        "--dir",
                                        "work",
                                        "--store",
                                        LUMETRA_DEFAULT_STORE};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers refer to the strings in `all`, which must not grow or change until the
        // spawn is done.
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Changes the folder in the child alone. "work" and "scenarios/..." then resolve in the
        // scratch folder while the test's own current folder stays put.
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        pid_t pid = 0;
        Outcome result;
        // Returns an error number directly instead of setting errno, so zero is the only success.
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return result;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The exit code is meaningful only after a normal exit: exit 2 gives 2, while a crash by a
        // signal gives -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.errors = readText(errorsPath);
        fs::remove(errorsPath);
        return result;
    }

    fs::path dir;
};

TEST_F(ShellScenarioTest, AScenarioItCanUseRunsTheScript) {
    const Outcome r =
        run({"--scenario", "scenarios/town.toml", "-e", "key KeyPower; wait 3000; shot on.ppm"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    // The script gives a bare file name, and the picture is expected in the working directory, not
    // in the folder the shell was started from.
    EXPECT_TRUE(fs::exists(dir / "work" / "on.ppm"));
}

TEST_F(ShellScenarioTest, OneItCannotUseIsOneLineAndNothingIsWritten) {
    struct Case {
        std::string file;  // the scenario's text; empty: no file there
        std::string line;
    };
    const Case cases[] = {
        {"[drive]\npoints = [[29.9404, -90.0630]]\n[[leaks]]\nlatitude = 29.94\n",
         "lumetra-headless: scenarios/bad.toml:3: leaks[1].longitude: missing\n"},
        {"[drive]\npoints = [[-33.86, 151.21]]\n",
         "lumetra-headless: scenarios/bad.toml:2: drive.points: point 1 (-33.86, 151.21) lies "
         "off the map: no map/16800_m04000/16830_m03990.map in the store\n"},
        {"",
         "lumetra-headless: scenarios/bad.toml: cannot read the scenario: No such file or "
         "directory\n"},
    };
    for (const Case& c : cases) {
        // Clears the file of the case before, without which the last case would find one to read.
        // Removing a file that is not there is no error.
        fs::remove(dir / "scenarios" / "bad.toml");
        if (!c.file.empty()) std::ofstream(dir / "scenarios" / "bad.toml") << c.file;
        const Outcome r =
            run({"--scenario", "scenarios/bad.toml", "-e", "key KeyPower; wait 3000"});
        EXPECT_EQ(r.status, 2) << c.line;
        // Comparing the whole of standard error also proves that nothing else was printed.
        EXPECT_EQ(r.errors, c.line);
        // No case may make the folder, so it must still be absent after each one; a folder left by
        // an earlier case would fail the later ones too.
        EXPECT_FALSE(fs::exists(dir / "work")) << "the working directory is not made or seeded";
    }
}

// The window without --dir lives in the user's data folder; a scenario it cannot use stops it
// before that folder is made.
TEST_F(ShellScenarioTest, TheWindowRefusesOneBeforeItMakesTheUsersFolder) {
    std::ofstream(dir / "scenarios" / "bad.toml") << "[drive]\npoints = []\n";
    const fs::path errorsPath = dir / "window-errors.txt";
    const std::string data = "XDG_DATA_HOME=" + (dir / "data").string();
    std::vector<std::string> all = {LUMETRA_WINDOW_PATH, "--scenario", "scenarios/bad.toml"};
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // These three variables are the child's whole environment. Both the data folder and the home
    // point into the scratch folder, so even a window that wrongly went on would not touch the
    // real user's files, and the display named does not exist.
    std::vector<std::string> environment = {data, "HOME=" + dir.string(), "DISPLAY=:nowhere"};
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code is read only once WIFEXITED holds, so a window killed by a signal fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    const std::string errors = readText(errorsPath);
    // Searched for rather than compared whole, so other lines on standard error do not fail the
    // test.
    EXPECT_NE(errors.find("lumetra: scenarios/bad.toml:2: drive.points: the drive has no points\n"),
              std::string::npos)
        << errors;
    // With XDG_DATA_HOME set to `data`, this is where the window's folder would appear.
    EXPECT_FALSE(fs::exists(dir / "data" / "lumetra")) << "the user's folder is not made";
}

TEST_F(ShellScenarioTest, AReplaySaysWhenItRunsAnotherScenarioAndGoesOn) {
    // The clock here equals the --clock given to each replay below. The checksum and name are
    // those of the town, the scenario each case is measured against.
    const std::string header =
        "# lumetra recording: version 1.0, clock 2026-03-02T08:05:09Z, "
        "store unknown, scenario " +
        crcText(kTown) + " (Town)\n";
    // The temporary stream closes at the end of this statement, so the recording is complete on
    // disk before a shell reads it.
    std::ofstream(dir / "rec.txt") << header << "key KeyPower\nwait 2000\nshot replayed.ppm\n";
    // The lines about the scenario, of all the differences the replay says.
    const auto scenarioLines = [](const std::string& errors) {
        // Both messages about a scenario contain "the recording ran scenario", so " ran " picks
        // them out. Each line keeps its newline: in "a\nb\n" the first round takes two characters
        // from 0, and the next starts at 2.
        std::string lines;
        size_t at = 0;
        while (at < errors.size()) {
            const size_t end = errors.find('\n', at);
            const std::string line = errors.substr(at, end - at + 1);
            if (line.find(" ran ") != std::string::npos) lines += line;
            at = end == std::string::npos ? errors.size() : end + 1;
        }
        return lines;
    };
    const std::string start = "lumetra-headless: " + (dir / "rec.txt").string() + ": ";
    struct Case {
        std::vector<std::string> scenario;
        std::string said;
    };
    // The same scenario is passed over in silence, another one is named next to the recorded one,
    // and none at all brings the hint to give --scenario.
    const Case cases[] = {
        {{"--scenario", "scenarios/town.toml"}, ""},
        {{"--scenario", "scenarios/village.toml"},
         start + "this replay runs scenario " + crcText(kVillage) +
             " (Village), the recording ran scenario " + crcText(kTown) +
             " (Town); replaying anyway\n"},
        {{},
         start + "the recording ran scenario " + crcText(kTown) +
             " (Town), this replay runs none (give --scenario); replaying anyway\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.scenario;
        args.insert(args.end(),
                    {"--clock", "2026-03-02T08:05:09Z", "--script", (dir / "rec.txt").string()});
        fs::remove(dir / "work" / "screenshots" / "replayed.ppm");
        const Outcome r = run(args);
        // A scenario that differs is only reported: the exit code stays 0 in all three cases.
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(scenarioLines(r.errors), c.said);
        EXPECT_TRUE(fs::exists(dir / "work" / "replayed.ppm")) << "the replay went on";
    }
}

}  // namespace
