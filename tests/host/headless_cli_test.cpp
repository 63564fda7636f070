// The headless shell as a user runs it: the built program, its exit status, its messages
// and the files it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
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
#include "link_probe.h"

// Drives the headless program as a child process and judges it by its exit status, its stderr and
// the files it leaves. Most tests pass a script to HeadlessCliTest::run, which starts the program
// in the test's scratch folder, waits for it to end and returns an Outcome; the shots are then
// read back and compared as pixels. Runs within one test share that folder, so a later run sees
// what an earlier one wrote, while each test starts from an empty one. Tables of faulty scripts
// and bad options go through one test body each. The link test spawns the program itself, because
// it has to probe it while it is still running.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// One frame at three bytes a pixel: 240 * 320 * 3 = 230400 bytes.
constexpr size_t kRgbBytes = 240 * 320 * 3;
// The 15 bytes a PPM shot must start with, so a whole shot is 15 + 230400 = 230415 bytes long.
const std::string kPpmHeader = "P6\n240 320\n255\n";

struct Outcome {
    // It also stays -1 when the program could not be started, so no test that expects 0 or 2
    // passes by default.
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string errors;
    long peakKiB = 0;  // the program's peak resident memory
};

// A missing or unreadable file gives an empty vector, not an error, so callers check the size or
// the content.
std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const fs::path& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The first byte is the highest: 00 00 01 40 gives 1 << 8 | 0x40 = 320. The bytes are widened
// before the shift because a byte of 0x80 or more shifted by 24 would not fit a signed int. The
// caller makes sure that at + 3 is inside the vector.
uint32_t bigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

class HeadlessCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have slashes in their suite and test names, which would turn the one
        // folder name into nested folders.
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::path(LUMETRA_HOST_SCRATCH) / (name + "-" + std::to_string(getpid()));
        // A folder left by an earlier process with the same id would otherwise bring its old shots
        // into this test.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // After a failure the folder stays, so its shots and scripts can be looked at. The error
        // code overload keeps a failed removal from throwing out of the teardown.
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // Runs lumetra-headless with `args` in the scratch folder, stderr captured; `launcher`
    // (a program and its arguments) starts it when given.
    Outcome run(const std::vector<std::string>& args,
                const std::vector<std::string>& launcher = {}) {
        // Each call writes this file afresh and removes it at the end, so a test's own files never
        // mix with it.
        const fs::path errorsPath = dir / "stderr.txt";
        std::vector<std::string> all = launcher;
        all.push_back(LUMETRA_HEADLESS_PATH);
        // A power-on listens on a free loopback port, never on the instrument's own.
        all.insert(all.end(), {"--link-address", "127.0.0.1", "--link-port", "0"});
        // The test's arguments come after the link options, so a test can still give a
        // --link-address of its own, as the BadLinkAddress case does.
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `all`, which must not change or go away until the
        // spawn is done. The array has to end with a null pointer.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // An empty standard input keeps the child from reading the terminal the tests run in.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // File actions run in the order they were added: stderr.txt is opened from the test's own
        // working directory, and only then does the child move to the scratch folder. Relative
        // paths in `args` therefore mean files in `dir`.
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        pid_t pid = 0;
        Outcome result;
        // posix_spawn does not search PATH, so a launcher has to name its program by path, as
        // /bin/sh does.
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return result;
        }
        int status = 0;
        struct rusage usage {};
        // wait4 gives the resource usage of this one child, where the total for all children would
        // mix in the peak of earlier runs.
        wait4(pid, &status, 0, &usage);
        // A program killed by a signal has no exit status and is reported as -1, so a crash cannot
        // look like exit 0 or 2.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Linux counts ru_maxrss in KiB, which is the unit of the field.
        result.peakKiB = usage.ru_maxrss;
        result.errors = readText(errorsPath);
        fs::remove(errorsPath);
        return result;
    }

    // The RGB bytes of a PPM shot, after checking its header and size.
    std::vector<uint8_t> ppmPixels(const std::string& name) {
        const std::vector<uint8_t> bytes = readBytes(dir / name);
        EXPECT_EQ(bytes.size(), kPpmHeader.size() + kRgbBytes) << name;
        // An ASSERT cannot be used in a function that returns a value, so the size is tested again
        // and an empty vector returned; the failure is already recorded by then.
        if (bytes.size() != kPpmHeader.size() + kRgbBytes) return {};
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + kPpmHeader.size()), kPpmHeader);
        return {bytes.begin() + kPpmHeader.size(), bytes.end()};
    }

    // The scratch folder of the running test, and the working directory the program is started in.
    fs::path dir;
};

// An empty vector does not count as black, so a shot that is missing or has the wrong size cannot
// pass for a dark screen.
bool allBlack(const std::vector<uint8_t>& rgb) {
    return !rgb.empty() && std::all_of(rgb.begin(), rgb.end(), [](uint8_t b) { return b == 0; });
}

TEST_F(HeadlessCliTest, PngShotIs240By320RgbAndBlackWhileOff) {
    const Outcome r = run({"-e", "shot off.png"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");

    const std::vector<uint8_t> bytes = readBytes(dir / "off.png");
    // The signature (8), the chunk length (4), its name (4), the 13 data bytes and the checksum
    // (4) make 33 bytes, which covers each index read below.
    ASSERT_GE(bytes.size(), 33u);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    EXPECT_EQ(bigEndian32(bytes, 8), 13u);  // the IHDR chunk comes first
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bigEndian32(bytes, 16), 240u);
    EXPECT_EQ(bigEndian32(bytes, 20), 320u);
    // The depth and colour type are read from the raw bytes because libpng, asked for RGB below,
    // would convert other kinds of image without a word.
    EXPECT_EQ(bytes[24], 8);  // bit depth
    EXPECT_EQ(bytes[25], 2);  // colour type: RGB

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "off.png").c_str()));
    // Reading the header sets the format to the file's own. It has to be replaced before
    // PNG_IMAGE_SIZE is used, since the buffer size follows from it: 240 * 320 * 3 bytes for RGB.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, as allBlack and the size check expect.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(rgb.size(), kRgbBytes);
    EXPECT_TRUE(allBlack(rgb));
}

TEST_F(HeadlessCliTest, PpmShotHasHeaderAndFullFrameAndIsBlackWhileOff) {
    const Outcome r = run({"-e", "shot off.ppm"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(allBlack(ppmPixels("off.ppm")));
}

TEST_F(HeadlessCliTest, KeysOtherThanPowerDoNothingWhileOff) {
    // The wait of three seconds gives a timer that one of the keys had wrongly started the time to
    // draw before the shot.
    const Outcome r = run({"-e", "key KeyOk; key KeyF1; click 303 593; wait 3000; shot off.ppm"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(allBlack(ppmPixels("off.ppm")));
}

TEST_F(HeadlessCliTest, DirOptionIsTheWorkingDirectory) {
    fs::create_directory(dir / "store");
    // The folder is given twice, in both spellings. Entering it once for each would look for
    // store/store and fail, so exit 0 shows that the repeated option names the same folder. It
    // also stands after the script and still applies to it.
    const Outcome r = run({"--dir", "store", "-e", "shot here.ppm", "--dir=store"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::exists(dir / "store" / "here.ppm"));
    EXPECT_FALSE(fs::exists(dir / "here.ppm"));
}

TEST_F(HeadlessCliTest, ScriptsRunInOrderAndQuotedPathsMayHoldBlanks) {
    // The file holds a comment, a quoted name with a blank in it and an empty line, so exit 0
    // means that none of them was taken for a fault.
    std::ofstream(dir / "steps.txt") << "# two shots\nshot \"first one.ppm\"\n\nwait 10\n";
    const Outcome r = run({"-e", "wait 5", "--script", "steps.txt", "-e", "shot second.png",
                           "--clock", "2026-03-02T08:05:09Z"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::exists(dir / "first one.ppm"));
    EXPECT_TRUE(fs::exists(dir / "second.png"));
}

TEST_F(HeadlessCliTest, AByteOrderMarkAtTheStartOfAScriptFileIsSkipped) {
    const std::string bom = "\xEF\xBB\xBF";
    std::ofstream(dir / "bom.txt", std::ios::binary) << bom << "shot first.ppm\nshot second.ppm\n";
    Outcome r = run({"--script", "bom.txt"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::exists(dir / "first.ppm"));
    std::ofstream(dir / "bom.txt", std::ios::binary) << bom;  // nothing else: nothing to run
    EXPECT_EQ(run({"--script", "bom.txt"}).status, 0);
    // Anywhere else it is no blank.
    std::ofstream(dir / "bom.txt", std::ios::binary) << "shot a.ppm\n" << bom << "shot b.ppm\n";
    r = run({"--script", "bom.txt"});
    EXPECT_EQ(r.status, 2);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // rest of the message quotes the word with the mark's bytes and is left open.
    EXPECT_EQ(r.errors.rfind("bom.txt:2: unknown command", 0), 0u) << r.errors;
    EXPECT_FALSE(fs::exists(dir / "b.ppm"));
}

TEST_F(HeadlessCliTest, HelpListsEveryOptionWithWhatItDoes) {
    const fs::path out = dir / "help.txt";
    // run captures stderr only, so a shell sends stdout to help.txt in the scratch folder. The
    // last "sh" fills $0, which leaves "$@" as the program and its arguments, and exec puts the
    // program in the shell's place, so the status is the program's own.
    const Outcome r = run({"--help"}, {"/bin/sh", "-c", "exec \"$@\" > help.txt", "sh"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errors, "");
    const std::string help = readText(out);
    EXPECT_EQ(help.rfind("usage: lumetra-headless ", 0), 0u) << help;
    // Each option on a line of its own, with its help beside or under it.
    for (const char* option :
         {"  --dir DIR  ", "  --clock YYYY-MM-DDTHH:MM:SSZ\n", "  -e SCRIPT  ", "  --script FILE  ",
          "  --link-address IPV4  ", "  --link-port PORT  ", "  -h, --help  "}) {
        // The two blanks after an option mean its help follows on the same line. The line end
        // after --clock means that its help starts on the line below.
        EXPECT_NE(help.find(option), std::string::npos) << option << "\n" << help;
    }
    for (const char* what :
         {"the working directory", "the UTC time the instrument's clock starts",
          "run the script SCRIPT", "run the script file FILE", "default 127.0.0.1", "serve MS"}) {
        EXPECT_NE(help.find(what), std::string::npos) << what;
    }
    EXPECT_EQ(run({"-h"}, {"/bin/sh", "-c", "exec \"$@\" > help.txt", "sh"}).status, 0);
    // The second run's redirection emptied help.txt first, so equal text shows that -h printed the
    // whole help again.
    EXPECT_EQ(readText(out), help);
}

TEST_F(HeadlessCliTest, HelpListsTheControlsAndEveryCondition) {
    const Outcome r = run({"--help"}, {"/bin/sh", "-c", "exec \"$@\" > help.txt", "sh"});
    ASSERT_EQ(r.status, 0);
    const std::string help = readText(dir / "help.txt");
    for (const char* line : {"  battery PERCENT ", "  battery run-down ", "  network CONDITION ",
                             "  clock YYYY-MM-DDTHH:MM:SSZ "}) {
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
    for (const char* name : {"no-wireless-signal", "signal-found", "server-not-answering",
                             "server-answering", "no-wifi-network", "wifi-network-back",
                             "hub-no-data", "outside-hub", "channel-not-in-plan",
                             "synthesiser-failure", "other-tv-standard"}) {
        // The blanks on both sides make the name match as a whole word, not as a piece of a longer
        // one.
        EXPECT_NE(help.find(std::string(" ") + name + " "), std::string::npos) << name;
    }
}

// A faulty line: exit 2 with its number; the lines before it ran, none after it.
struct FaultyScript {
    // It becomes the last part of the test's name, so it must be unique in its table and hold
    // letters and digits only. The test body also uses it to tell which cases need a script file.
    const char* name;
    std::vector<std::string> args;
    std::string message;  // the whole first line of stderr, or its start when `prefix`
    bool prefix = false;
};

// GoogleTest finds this by its argument type and prints the case's name; without it a failing case
// would be shown as raw bytes.
void PrintTo(const FaultyScript& c, std::ostream* out) {
    *out << c.name;
}

class FaultyScriptTest : public HeadlessCliTest,
                         public ::testing::WithParamInterface<FaultyScript> {};

TEST_P(FaultyScriptTest, StopsWithLineNumberAndRunsNothingAfter) {
    const FaultyScript& c = GetParam();
    // Comparing with a std::string compares the letters; two char pointers would compare
    // addresses.
    if (c.name == std::string("ScriptFile")) {
        std::ofstream(dir / "faulty.txt") << "shot before.ppm\n# comment\n\nfrobnicate 3\n"
                                          << "shot after.ppm\n";
    }
    if (c.name == std::string("ControlInScriptFile")) {
        std::ofstream(dir / "controls.txt") << "shot before.ppm\nbattery 50\nbattery low\n"
                                            << "shot after.ppm\n";
    }
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2);
    // Cut at the first line end; if there is none, the whole text is taken.
    const std::string first = r.errors.substr(0, r.errors.find('\n'));
    if (c.prefix) {
        EXPECT_EQ(first.rfind(c.message, 0), 0u) << first;
    } else {
        EXPECT_EQ(first, c.message);
    }
    // Each case's script takes one shot before its fault and names after.ppm behind it, so these
    // two files show exactly where the run stopped.
    EXPECT_TRUE(fs::exists(dir / "before.ppm"));
    EXPECT_FALSE(fs::exists(dir / "after.ppm"));
}

INSTANTIATE_TEST_SUITE_P(
    HeadlessCli, FaultyScriptTest,
    ::testing::Values(
        FaultyScript{"UnknownCommand",
                     {"-e", "shot before.ppm\nfrobnicate\nshot after.ppm"},
                     "line 2: unknown command 'frobnicate'"},
        FaultyScript{"UnknownKey",
                     {"-e", "shot before.ppm\nwait 10\nkey KeyEnter\nshot after.ppm"},
                     "line 3: unknown key 'KeyEnter'"},
        FaultyScript{"BadNumber",
                     {"-e", "shot before.ppm\nwait 1O0\nshot after.ppm"},
                     "line 2: malformed number '1O0'"},
        FaultyScript{"NegativeNumber",
                     {"-e", "shot before.ppm\n\n\nwait -100\nshot after.ppm"},
                     "line 4: negative number '-100'"},
        FaultyScript{"MissingArgument",
                     {"-e", "shot before.ppm\nclick 125\nshot after.ppm"},
                     "line 2: 'click' takes 2 arguments, got 1"},
        FaultyScript{"ExtraArgument",
                     {"-e", "shot before.ppm\nkey KeyOk KeyUp\nshot after.ppm"},
                     "line 2: 'key' takes 1 argument, got 2"},
        FaultyScript{"BadShotEnding",
                     {"-e", "shot before.ppm\nshot after.jpg\nshot after.ppm"},
                     "line 2: shot path must end in \".png\" or \".ppm\": 'after.jpg'"},
        FaultyScript{"UnwritableShot",
                     {"-e", "shot before.ppm\nshot no-such-folder/x.png\nshot after.ppm"},
                     "line 2: cannot write 'no-such-folder/x.png': ",
                     true},
        FaultyScript{
            "LinesCountAcrossInlineScripts",
            {"-e", "shot before.ppm\nwait 1", "-e", "# note\nbogus", "-e", "shot after.ppm"},
            "line 4: unknown command 'bogus'"},
        FaultyScript{"ScriptFile",
                     {"--script", "faulty.txt", "-e", "shot after.ppm"},
                     "faulty.txt:4: unknown command 'frobnicate'"},
        FaultyScript{"BadBatteryLevel",
                     {"-e", "shot before.ppm\nbattery 20\nbattery 101\nshot after.ppm"},
                     "line 3: bad battery level '101' (want 0..100 or run-down)"},
        FaultyScript{"UnknownCondition",
                     {"-e", "shot before.ppm\nkey KeyPower\nnetwork server-asleep\nshot after.ppm"},
                     "line 3: unknown network condition 'server-asleep' (lumetra-headless --help "
                     "lists them)"},
        FaultyScript{"BadClock",
                     {"-e", "shot before.ppm", "-e", "clock 2026-13-01T00:00:00Z\nshot after.ppm"},
                     "line 2: bad clock '2026-13-01T00:00:00Z' (want YYYY-MM-DDTHH:MM:SSZ, a real "
                     "UTC date from 1970)"},
        FaultyScript{"ControlInScriptFile",
                     {"--script", "controls.txt", "-e", "shot after.ppm"},
                     "controls.txt:3: bad battery level 'low' (want 0..100 or run-down)"},
        FaultyScript{"WholeLineIsReadBeforeItRuns",
                     {"-e", "shot before.ppm\nshot after.ppm; key KeyBogus"},
                     "line 2: unknown key 'KeyBogus'"}),
    [](const auto& p) { return std::string(p.param.name); });

// A control character in a line: the whole line is faulty, nothing of it runs.
TEST_F(HeadlessCliTest, ControlCharactersMakeTheLineFaulty) {
    using namespace std::string_literals;
    fs::create_directories(dir / "serv");
    // The first case names the path "serv/settings", a zero byte and ".png". The whole string ends
    // in .png, but a C file call would stop at the zero and overwrite this file, so its content is
    // checked after each run.
    std::ofstream(dir / "serv" / "settings") << "as it was";
    struct Case {
        std::string script;
        std::string message;
    };
    // The s suffix keeps the text behind a zero byte, which a plain literal would lose. Columns
    // count from 1: "shot serv/settings" is 5 + 13 = 18 characters, so the zero is at column 19.
    // The escape is refused even inside a comment, and a carriage return is refused when more text
    // follows it on the line.
    const Case cases[] = {
        {"key KeyPower\nwait 1500\nshot serv/settings\0.png\n"s,
         "nul.txt:3: control character 0x00 at column 19"},
        {"shot before.ppm; key KeyOk\0junk\n"s, "nul.txt:1: control character 0x00 at column 27"},
        {"shot before.ppm; # \x1b[2J\n", "nul.txt:1: control character 0x1B at column 20"},
        {"shot before.ppm\rkey KeyOk\r\n", "nul.txt:1: control character 0x0D at column 16"},
        {"shot before.ppm\x7f\n", "nul.txt:1: control character 0x7F at column 16"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "nul.txt", std::ios::binary) << c.script;
        const Outcome r = run({"--script", "nul.txt"});
        EXPECT_EQ(r.status, 2) << c.message;
        // Stderr is compared whole, so the control byte itself is shown not to reach the output.
        EXPECT_EQ(r.errors, c.message + "\n");
        EXPECT_EQ(readText(dir / "serv" / "settings"), "as it was") << c.message;
        // Where a case has this shot, it stands in front of the control character on the same
        // line, so its absence shows that the line was refused before any of it ran.
        EXPECT_FALSE(fs::exists(dir / "before.ppm")) << c.message;
    }
    // Tabs are blanks, and a carriage return may end a line.
    std::ofstream(dir / "crlf.txt", std::ios::binary) << "wait\t10\r\nshot\tbefore.ppm\r\n";
    const Outcome r = run({"--script", "crlf.txt"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(fs::exists(dir / "before.ppm"));
}

// A script is held one line at a time: 16 MiB of ";" runs in a few MiB.
TEST_F(HeadlessCliTest, LongScriptRunsInBoundedMemory) {
    // One line of 16 << 20 = 16777216 empty commands without a line end, exactly the longest line
    // that is accepted.
    std::ofstream(dir / "long.txt", std::ios::binary) << std::string(16 << 20, ';');
    const Outcome r = run({"--script", "long.txt"});
    EXPECT_EQ(r.status, 0) << r.errors;
#ifndef __SANITIZE_ADDRESS__
    // The sanitizers keep freed memory aside; only the release build's figure means much.
    EXPECT_LT(r.peakKiB, 64 * 1024);
#endif
    std::ofstream(dir / "long.txt", std::ios::binary | std::ios::app) << ";\nshot after.ppm\n";
    const Outcome tooLong = run({"--script", "long.txt"});
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_EQ(tooLong.errors, "long.txt:1: line longer than 16 MiB\n");
    EXPECT_FALSE(fs::exists(dir / "after.ppm"));
}

TEST_F(HeadlessCliTest, OutOfMemoryEndsWithOneLineAndExitTwo) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    // The limit is 20000 KiB of address space. It is set in the shell and survives the exec, so it
    // holds for the program.
    const std::vector<std::string> limited = {"/bin/sh", "-c", "ulimit -v 20000; exec \"$@\"",
                                              "sh"};
    // An ordinary power-on must fit under the limit; otherwise the failure below could come from
    // the program's own size and not from the long line.
    ASSERT_EQ(run({"-e", "key KeyPower; wait 1500"}, limited).status, 0);
    // The line alone takes 16384 of the 20000 KiB, which leaves 3616 KiB for the program and
    // everything it loads.
    std::ofstream(dir / "long.txt", std::ios::binary) << std::string(16 << 20, ';');
    const Outcome r = run({"--script", "long.txt"}, limited);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors, "lumetra-headless: out of memory\n");
}

// A bad option: exit 2 before anything runs.
struct BadOption {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // start of the first line of stderr
};

void PrintTo(const BadOption& c, std::ostream* out) {
    *out << c.name;
}

class BadOptionTest : public HeadlessCliTest, public ::testing::WithParamInterface<BadOption> {};

TEST_P(BadOptionTest, ExitsBeforeRunningAnything) {
    const BadOption& c = GetParam();
    // A valid script comes before the bad option, so the program has to read all its options
    // before it runs anything. The shot's path includes the scratch folder, so a --dir in the case
    // would not move it out of sight.
    std::vector<std::string> args = {"-e", "shot " + (dir / "after.ppm").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors.rfind(c.message, 0), 0u) << r.errors;
    EXPECT_FALSE(fs::exists(dir / "after.ppm"));
}

// February 30 has the right form but is no real day, and LocalClock lacks the closing Z. The
// messages that end in a colon and a blank are followed by the system's reason, which the prefix
// comparison leaves open. A folder given as a script has to be refused like a file that does not
// exist.
INSTANTIATE_TEST_SUITE_P(
    HeadlessCli, BadOptionTest,
    ::testing::Values(
        BadOption{
            "UnknownOption", {"--frobnicate"}, "lumetra-headless: unknown option '--frobnicate'"},
        BadOption{"StrayArgument", {"shot"}, "lumetra-headless: unexpected argument 'shot'"},
        BadOption{
            "ValueOfASwitch", {"--help=yes"}, "lumetra-headless: option '--help' takes no value"},
        BadOption{"BadLinkAddress",
                  {"--link-address", "localhost"},
                  "lumetra-headless: bad --link-address 'localhost'"},
        BadOption{"MissingValue", {"--dir"}, "lumetra-headless: option '--dir' needs a value"},
        BadOption{"BadClock",
                  {"--clock", "2026-02-30T00:00:00Z"},
                  "lumetra-headless: bad --clock '2026-02-30T00:00:00Z'"},
        BadOption{"LocalClock",
                  {"--clock=2026-03-02T08:05:09"},
                  "lumetra-headless: bad --clock '2026-03-02T08:05:09'"},
        BadOption{"MissingDirectory",
                  {"--dir", "no-such-folder"},
                  "lumetra-headless: cannot enter 'no-such-folder': "},
        BadOption{"UnreadableScript",
                  {"--script", "no-such-script.txt"},
                  "lumetra-headless: cannot read script 'no-such-script.txt': "},
        BadOption{
            "ScriptIsAFolder", {"--script", "."}, "lumetra-headless: cannot read script '.': "}),
    [](const auto& p) { return std::string(p.param.name); });

// A fault is one line: what is wrong and where the help is.
// What a recording or script holds reaches the terminal only as text: a header's fields in
// the notices and a refused line's words show their control bytes written out, and a faulty
// first line is refused before its header says anything.
TEST_F(HeadlessCliTest, MessagesShowTheControlBytesOfWhatTheyQuote) {
    struct Case {
        const char* name;
        std::string script;
        int status;
        std::string errors;
    };
    // Some literals are split after \x9b because a hex escape takes in every hex digit that
    // follows, and "2J" or "0123" would be read into it. The C1 bytes are accepted in a script and
    // only written out in messages, so that case still exits 0. In the old Mac case the header is
    // 70 characters up to the checksum and the checksum 16, which puts the first carriage return
    // at column 87.
    const Case cases[] = {
        {"a header's escapes",
         "# lumetra recording: version 1.0\x1b[2J\x1b]0;TITLE\x07, clock "
         "2026-03-02T08:05:09Z\nshot a.ppm\n",
         2, "rec.txt:1: control character 0x1B at column 33\n"},
        {"a header's C1 controls",
         "# lumetra recording: version 9\xC2\x9B" "2J, clock 2026-03-02T08:05:09Z, store "
         "\x9b" "0123\nshot a.ppm\n",
         0,
         "lumetra-headless: rec.txt: this store differs from the one the recording started from "
         "(checksum STORE, recorded \\x9b0123); replaying anyway\n"
         "lumetra-headless: rec.txt: recorded by version 9\\xc2\\x9b2J, replayed by version "
         "1.0.0; replaying anyway\n"},
        {"old Mac line ends",
         "# lumetra recording: version 1.0.0, clock 2026-03-02T08:05:09Z, store STORE\r"
         "shot a.ppm\r",
         2, "rec.txt:1: control character 0x0D at column 87\n"},
        {"a refused word", "shot a.ppm\nkey Key\x9b" "2J\n", 2,
         "rec.txt:2: unknown key 'Key\\x9b2J'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checksum depends on what the store folder holds, so each case starts with an empty
        // one.
        fs::remove_all(dir / "work");
        fs::create_directories(dir / "work");
        // A header that names checksum 0 does not match the store, and the notice about that tells
        // the real checksum. The script has no command, so the folder stays as it is for the run
        // below.
        const Outcome sum = run({"--dir", "work", "-e", "# lumetra recording: store 0"});
        const std::string said = "checksum ";
        const size_t at = sum.errors.find(said);
        ASSERT_NE(at, std::string::npos) << sum.errors;
        // The checksum is 16 characters long and follows directly after the word.
        const std::string store = sum.errors.substr(at + said.size(), 16);
        std::string script = c.script;
        std::string errors = c.errors;
        // STORE stands for the checksum in the script and in the expected messages; both get the
        // real value, and a text without the word is left alone.
        for (std::string* text : {&script, &errors}) {
            if (const size_t place = text->find("STORE"); place != std::string::npos) {
                text->replace(place, 5, store);
            }
        }
        // The script lies beside the store folder, not in it, so it does not change the checksum.
        // The program finds it by its plain name although --dir points elsewhere, so script paths
        // count from the folder it was started in.
        std::ofstream(dir / "rec.txt", std::ios::binary) << script;
        const Outcome r =
            run({"--dir", "work", "--clock", "2026-03-02T08:05:09Z", "--script", "rec.txt"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.errors, errors);
    }
}

TEST_F(HeadlessCliTest, AFaultIsOneLine) {
    const Outcome r = run({"--frobnicate", "-e", "shot after.ppm"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors,
              "lumetra-headless: unknown option '--frobnicate' (see lumetra-headless --help)\n");
}

TEST_F(HeadlessCliTest, NoScriptIsAnOptionFault) {
    const Outcome r = run({"--dir", "."});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errors.rfind("lumetra-headless: no script given", 0), 0u) << r.errors;
}

// These need the firmware's power-on path.

// The link has no password: by default it listens on 127.0.0.1 only, so another loopback
// address, which a listener on every address would take, is refused. --link-address 0.0.0.0
// listens on every address and says so in one line.
TEST_F(HeadlessCliTest, LinkListensOnTheLoopbackUnlessToldOtherwise) {
    struct Case {
        std::vector<std::string> options;
        bool everyAddress;
    };
    // The first case gives no address at all, to test the default. That is one reason run is not
    // used here, since it adds --link-address to each call.
    const Case cases[] = {{{}, false}, {{"--link-address", "0.0.0.0"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.everyAddress ? "--link-address 0.0.0.0" : "no --link-address");
        std::vector<std::string> args = {LUMETRA_HEADLESS_PATH, "--link-port", "0"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // serve keeps the program up for a minute, longer than the 30 seconds the search for its
        // port may take.
        args.insert(args.end(), {"-e", "key KeyPower; serve 60000"});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path errors = dir / "listen-errors.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        uint16_t port = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (port == 0 && std::chrono::steady_clock::now() < end) {
            // Port 0 lets the system pick a free port, so the number has to be looked up from the
            // process, again and again until the power-on has opened the link.
            port = listeningPort(pid);
            if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // An ASSERT here would leave the test before the kill below and let the program run on, so
        // the checks up to there only record failures.
        EXPECT_NE(port, 0) << readText(errors);
        if (port != 0) {
            EXPECT_TRUE(linkAnswers("127.0.0.1", port));
            if (c.everyAddress) {
                EXPECT_TRUE(linkAnswers("127.0.0.2", port));
            } else {
                EXPECT_TRUE(connectionRefused("127.0.0.2", port));
            }
        }
        kill(pid, SIGKILL);
        // Waiting reaps the child and makes sure it has ended before its stderr file is read and
        // the next case opens it again.
        waitpid(pid, nullptr, 0);
        EXPECT_EQ(readText(errors),
                  c.everyAddress
                      ? "lumetra-headless: the PC link listens on every address, a free port: "
                        "other computers that reach it can read, write and delete the "
                        "instrument's files, with no password\n"
                      : "");
    }
}

TEST_F(HeadlessCliTest, PowerKeyLightsTheScreen) {
    const Outcome r =
        run({"--clock", "2026-03-02T08:05:09Z", "-e", "key KeyPower; wait 1500; shot on.ppm"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_FALSE(allBlack(ppmPixels("on.ppm")));
}

TEST_F(HeadlessCliTest, ClickOnPowerKeyActsAsThePowerKey) {
    // Both runs start at the same instrument time, so their screens can be compared byte for byte.
    const std::string clock = "--clock=2026-03-02T08:05:09Z";
    ASSERT_EQ(run({clock, "-e", "key KeyPower; wait 1500; shot by-key.ppm"}).status, 0);
    // 19 pixels right of the power key's centre, then 20 pixels below it (a miss).
    ASSERT_EQ(run({clock, "-e", "click 144 687; wait 1500; shot by-click.ppm"}).status, 0);
    ASSERT_EQ(run({clock, "-e", "click 125 707; wait 1500; shot missed.ppm"}).status, 0);
    const std::vector<uint8_t> byKey = ppmPixels("by-key.ppm");
    // Two dark screens would be equal too; this makes sure the comparison below is one of lit
    // screens.
    EXPECT_FALSE(allBlack(byKey));
    EXPECT_EQ(ppmPixels("by-click.ppm"), byKey);
    EXPECT_TRUE(allBlack(ppmPixels("missed.ppm")));
}

TEST_F(HeadlessCliTest, PowerOffInTheFirstSecondStaysBlack) {
    // The shot comes 300 + 800 = 1100 ms after the power-on, so a start-up timer of the first
    // second that outlived the power-off would have had its turn. KeyF1 shows that the instrument
    // really is off.
    const Outcome r =
        run({"--clock", "2026-03-02T08:05:09Z", "-e",
             "key KeyPower; wait 300; key KeyPower; key KeyF1; wait 800; shot off.ppm"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(allBlack(ppmPixels("off.ppm")));
}

TEST_F(HeadlessCliTest, ServeRunsTheSameTimersAsWait) {
    const std::string clock = "--clock=2026-03-02T08:05:09Z";
    ASSERT_EQ(run({clock, "-e", "key KeyPower; wait 1200; shot waited.ppm"}).status, 0);
    ASSERT_EQ(run({clock, "-e", "key KeyPower; serve 1200; shot served.ppm"}).status, 0);
    const std::vector<uint8_t> waited = ppmPixels("waited.ppm");
    // Without this, two runs that never lit the screen would pass as equal.
    EXPECT_FALSE(allBlack(waited));
    EXPECT_EQ(ppmPixels("served.ppm"), waited);
}

// The Spectrum scanner from the default store, as a user drives it.
class HeadlessScannerTest : public HeadlessCliTest {
protected:
    void SetUp() override {
        // The base must run first: it empties and creates `dir`, and the store is then copied into
        // it. The program starts there, so it works on this copy without a --dir.
        HeadlessCliTest::SetUp();
        fs::copy(LUMETRA_DEFAULT_STORE, dir, fs::copy_options::recursive);
    }

    // The shot's colour at logical (x, y), y upwards.
    static uint32_t at(const std::vector<uint8_t>& rgb, int x, int y) {
        // A PPM starts with the top row, so y is turned over: (26, 200) is row 319 - 200 = 119 and
        // starts at byte (119 * 240 + 26) * 3 = 85758. x runs from 0 to 239, y from 0 to 319, and
        // `rgb` must hold a whole frame.
        const size_t i = (static_cast<size_t>(319 - y) * 240 + x) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

TEST_F(HeadlessScannerTest, GraphListSaveAndBackToTheMenu) {
    // The pieces join into a single script line, so each needs its own closing semicolon. One run
    // takes all the shots, which makes each of them a stage of the same session.
    const Outcome r = run({"--clock", "2026-03-02T08:05:09Z", "-e",
                           "key KeyPower; wait 1500; key KeyDown; key KeyOk; shot start.ppm;"
                           "wait 1000; shot first.ppm; wait 600000; shot graph.ppm;"
                           "key KeyF1; shot list.ppm; key KeyF4; key KeyF1;"
                           "key KeyExit; shot menu.ppm"});
    ASSERT_EQ(r.status, 0) << r.errors;
    const uint32_t black = 0x000000, blue = 0x0000FB, white = 0xFBFBFB, maroon = 0x8B2B2B;

    // The start screen has no frame yet; one second later the frame stands.
    EXPECT_NE(at(ppmPixels("start.ppm"), 26, 200), black);
    EXPECT_EQ(at(ppmPixels("first.ppm"), 26, 200), black);
    // The frame's left and right edges are at x = 26 and x = 226; the bars below are looked for in
    // the same two columns.
    EXPECT_EQ(at(ppmPixels("first.ppm"), 226, 200), black);

    // Ten minutes on, the plan's first channel has its bar on the frame's left edge, the
    // last on the right edge.
    const std::vector<uint8_t> graph = ppmPixels("graph.ppm");
    EXPECT_EQ(at(graph, 26, 106), blue);
    EXPECT_EQ(at(graph, 226, 106), blue);

    // The list: header row framed, the marker's row highlighted somewhere below it.
    const std::vector<uint8_t> list = ppmPixels("list.ppm");
    EXPECT_EQ(at(list, 60, 310), white);
    // The marker's row depends on the measured channels, so its place is not fixed. The loop goes
    // up one column below the header and counts the highlighted pixels, adding 1 for each match;
    // at least 14 of them make up a row's height.
    int highlighted = 0;
    for (int y = 20; y < 303; ++y) highlighted += at(list, 128, y) == maroon;
    EXPECT_GE(highlighted, 14);

    // Saved once, and back on the mode menu with "2.Spectrum scanner" selected.
    int traces = 0;
    // Every file in the folder is counted, so the default store must not bring any trace of its
    // own. A missing folder makes the iterator throw, which fails the test.
    for (const auto& e : fs::directory_iterator(dir / "trace" / "Spectrum scanner")) {
        EXPECT_EQ(fs::file_size(e.path()), 38518u);
        ++traces;
    }
    EXPECT_EQ(traces, 1);
    // The point lies in picture row 319 - 269 = 50, near the left edge, where the second menu
    // entry has its highlight.
    EXPECT_EQ(at(ppmPixels("menu.ppm"), 1, 269), maroon);
}

}  // namespace
