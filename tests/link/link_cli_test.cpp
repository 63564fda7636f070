// lumetra-link against the instrument as a user runs them: lumetra-headless powered on and
// serving on a free loopback port, the client started once per command.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "free_port.h"
#include "link_probe.h"
#include "link_programs.h"

namespace fs = std::filesystem;

namespace {

// Starts a real instrument program on a scratch store, runs the client against it once per command
// and compares exit status, printed output, error text and the files left on disk. SetUp() builds
// the store, launches the instrument and waits until it answers; tests then go through link(),
// which returns the finished client's outcome, so files can be examined straight after. Status 0
// stands for success, 1 for a request that failed and 2 for bad usage. Tests about silence, wrong
// replies or unwanted connections point link() at a listener of their own.
class LinkCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testFolder("lumetra-link-cli");
        store = makeStore(dir);
        fs::create_directories(dir / "outside");
        // The secret lies beside the store, and the link trace/out leads to its folder from
        // within. The refused paths try both ways out, and expectOutsideUntouched() looks at the
        // target afterwards.
        writeBytes(dir / "outside" / "secret", {'s'});
        fs::create_directory_symlink(dir / "outside", store / "trace" / "out");
        // Port 0 lets the kernel choose a free port, so runs side by side do not collide;
        // listeningPort() then finds the number. KeyPower stands ahead of serve so that the
        // commands meet an instrument that is switched on.
        instrument = spawnProgram(
            {LUMETRA_HEADLESS_PATH, "--dir", store.string(), "--link-address", "127.0.0.1",
             "--link-port", "0", "-e", "key KeyPower", "-e", "serve 60000"},
            "/dev/null", dir / "instrument.out", dir / "instrument.err");
        ASSERT_GT(instrument, 0);
        // Generous for a loaded machine: the wait ends as soon as the instrument answers.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool ready = false;
        // A port of 0 means that the program does not listen yet, and the short-circuit keeps it
        // from being probed. A port that is known still has to answer once before a test may use
        // it.
        while (!ready && std::chrono::steady_clock::now() < end) {
            port = listeningPort(instrument);
            // One probe at a time: the listener's backlog of 1 drops connections beyond the
            // one waiting.
            ready = port != 0 && linkAnswers("127.0.0.1", port);
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(ready) << readText(dir / "instrument.err");
    }

    void TearDown() override {
        // TearDown() also runs after a fatal failure in SetUp(), when the pid may still be -1, a
        // value that kill() takes as every process it may signal. The program is stopped first so
        // that it cannot write into the folder during the removal.
        if (instrument > 0) killProgram(instrument);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs lumetra-link with `args` after --port, in the scratch folder.
    Outcome link(const std::vector<std::string>& args, const fs::path& in = "/dev/null",
                 uint16_t toPort = 0) {
        // The port goes ahead of args, so a test can put further options such as --timeout before
        // the command name. A toPort of 0 stands for the fixture's own instrument.
        std::vector<std::string> all = {LUMETRA_LINK_PATH, "--port",
                                        std::to_string(toPort ? toPort : port)};
        all.insert(all.end(), args.begin(), args.end());
        const pid_t pid = spawnProgram(all, in, dir / "out", dir / "err");
        // ASSERT_ macros cannot be used in a function that returns a value, so the failure is
        // recorded and an empty Outcome goes back.
        if (pid <= 0) {
            ADD_FAILURE() << "cannot start " << LUMETRA_LINK_PATH;
            return {};
        }
        return programOutcome(pid, dir / "out", dir / "err");
    }

    // The file system does not fix the order of a folder's entries, so listings are compared as
    // sets; repeated lines collapse into one.
    std::set<std::string> lines(const std::string& text) {
        std::set<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) all.insert(line);
        return all;
    }

    // Looks at the content of secret and at the number of entries, which covers overwriting,
    // deleting and anything new created beside it.
    void expectOutsideUntouched() {
        EXPECT_EQ(readBytes(dir / "outside" / "secret"), (Bytes{'s'}));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "outside"), fs::directory_iterator{}),
                  1);
    }

    fs::path dir;
    fs::path store;
    uint16_t port = 0;
    pid_t instrument = -1;
};

TEST_F(LinkCliTest, HelloPrintsTheModule) {
    const Outcome r = link({"hello"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.out, "GSM\n");
    // A second session after the first said goodbye.
    EXPECT_EQ(link({"hello"}).out, "GSM\n");
}

TEST_F(LinkCliTest, LsListsFilesOrSubdirectoriesFollowingTheContinuations) {
    std::set<std::string> made;
    // A reply holds 127 names of 32 bytes, so 140 do not fit, and the client has to ask for a
    // continuation to get the other 13.
    for (int i = 0; i < 140; ++i) {
        const std::string name = "n" + std::to_string(i);
        writeBytes(store / "serv" / name, {});
        made.insert(name);
    }
    Outcome r = link({"ls", "serv"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(lines(r.out), made);
    r = link({"ls"});
    EXPECT_EQ(lines(r.out), (std::set<std::string>{"serv/", "trace/"}));
}

// An empty listing is an empty folder only: where no folder is, ls says so and fails.
TEST_F(LinkCliTest, LsFailsWhereNoFolderIs) {
    writeBytes(store / "serv" / "x", {'x'});
    fs::create_directory(store / "trace" / "empty");
    struct Case {
        std::string dir;
        std::string error;  // "" for an empty folder
    };
    // The instrument answers an absent folder with a plain count of zero, so the client must find
    // out more to tell the first two cases from the others. The message repeats the name as typed,
    // trailing slash included.
    const Case cases[] = {
        {"trace/empty", ""},
        {"trace/empty/", ""},
        {"nothing/", "nothing/: no such folder on the instrument"},
        {"trace/nothing/deeper", "trace/nothing/deeper: no such folder on the instrument"},
        {"serv/x", "serv/x: is a file, not a folder"},
        {"serv/x/", "serv/x/: is a file, not a folder"},
        {"/", "/: the instrument lists no absolute path (its top is ./)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const Outcome r = link({"ls", c.dir});
        EXPECT_EQ(r.status, c.error.empty() ? 0 : 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.errors, c.error.empty() ? "" : "lumetra-link: " + c.error + "\n");
    }
    // The top of the store, by either name.
    for (const char* top : {"./", "."}) {
        EXPECT_EQ(lines(link({"ls", top}).out), (std::set<std::string>{"serv/", "trace/"}));
    }
}

// -h or --help after a command prints its usage without a connection; after -- it is a name.
TEST_F(LinkCliTest, ACommandsHelpIsItsUsage) {
    uint16_t listening = 0;
    // Non-blocking, so accept() returns -1 at once when no connection waits. The kernel completes
    // connections into the backlog by itself, so one made by the client would still be queued
    // after its exit.
    const int listener = listenOnLoopback(4, listening, SOCK_NONBLOCK);
    ASSERT_GE(listener, 0);
    struct Case {
        std::vector<std::string> args;
        std::string usage;
    };
    const Case cases[] = {
        {{"ls", "--help"}, "usage: lumetra-link [OPTION]... ls [DIR]\n"},
        {{"rm", "--help"}, "usage: lumetra-link [OPTION]... rm REMOTE\n"},
        {{"get", "-h"}, "usage: lumetra-link [OPTION]... get REMOTE [LOCAL]\n"},
        {{"put", "local", "-h"}, "usage: lumetra-link [OPTION]... put LOCAL REMOTE\n"},
        {{"hello", "--help"}, "usage: lumetra-link [OPTION]... hello\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Outcome r = link(c.args, "/dev/null", listening);
        EXPECT_EQ(r.status, 0);
        // Searching from position 0 matches at the start alone, so this compares the first line;
        // the full text is compared for ls below.
        EXPECT_EQ(r.out.rfind(c.usage, 0), 0u) << r.out;
        EXPECT_EQ(r.errors, "");
        EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "the client connected";
    }
    close(listener);
    EXPECT_EQ(link({"ls", "--help"}).out,
              "usage: lumetra-link [OPTION]... ls [DIR]\n"
              "List a folder of the file store (default: its top).\n"
              "A name that begins with - goes after --.\n"
              "The options are lumetra-link's own: see lumetra-link --help.\n");
    writeBytes(store / "serv" / "--help", {'h'});
    const Outcome r = link({"get", "--", "serv/--help", "-"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.out, "h");
    // The file --help lies in serv, not at the top, so this message proves that the word after --
    // was taken as a remote name and not as a request for the usage.
    EXPECT_EQ(link({"rm", "--", "--help"}).errors,
              "lumetra-link: --help: no such file on the instrument\n");
}

// An instrument that takes the connection and never answers: each command says that no
// reply came, and only a small file's read adds what the instrument leaves unanswered.
TEST_F(LinkCliTest, ASilentInstrumentIsToldAsSuch) {
    uint16_t listening = 0;
    const int listener = listenOnLoopback(4, listening);
    ASSERT_GE(listener, 0);
    const std::string none =
        "lumetra-link: no reply from 127.0.0.1:" + std::to_string(listening) + " within 100 ms";
    struct Case {
        std::vector<std::string> args;
        std::string errors;
    };
    const Case cases[] = {
        {{"reload"}, none + "\n"},
        {{"hello"}, none + "\n"},
        {{"get", "serv/x", "-"},
         none + " (the instrument sends nothing for a file larger than 4094 bytes)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = {"--timeout", "100"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = link(args, "/dev/null", listening);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.errors, c.errors);
        // Taking the queued connection off proves that the client did connect, and leaves the
        // queue empty for the next case.
        const int accepted = accept(listener, nullptr, nullptr);
        EXPECT_GE(accepted, 0);
        if (accepted >= 0) close(accepted);
    }
    close(listener);
}

TEST_F(LinkCliTest, GetCopiesSmallFilesAndTraces) {
    // 300 bytes fit a small-file read, whose limit is 4094. 38518 bytes is the size of a trace,
    // sent as nine blocks of 4096 and one of 1654.
    const Bytes small = pattern(300, 1);
    const Bytes trace = pattern(38518, 2);
    writeBytes(store / "serv" / "list_servers", small);
    writeBytes(store / "trace" / "Spectrum scanner" / "3. t.bmp", trace);
    Outcome r = link({"get", "serv/list_servers", (dir / "servers").string()});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(readBytes(dir / "servers"), small);
    r = link({"get", "trace/Spectrum scanner/3. t.bmp", (dir / "t.bmp").string()});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(readBytes(dir / "t.bmp"), trace);
    r = link({"get", "serv/list_servers", "-"});
    EXPECT_EQ(r.out, std::string(small.begin(), small.end()));
    // An empty file is copied; a missing one is an error.
    writeBytes(store / "serv" / "empty", {});
    // A small-file read replies with size 0 for an empty and for a missing file alike, so that
    // reply alone cannot decide between copying and failing.
    EXPECT_EQ(link({"get", "serv/empty", (dir / "empty").string()}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "empty"));
    r = link({"get", "serv/missing", (dir / "missing").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "lumetra-link: serv/missing: no such file on the instrument\n");
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // Also in a folder that holds subfolders, and at the top of the store.
    writeBytes(store / "trace" / "empty.txt", {});
    // trace also holds the folder Spectrum scanner, and a listing that finds a subfolder leaves
    // the files out. The client has to find empty.txt in spite of that.
    EXPECT_EQ(link({"get", "trace/empty.txt", (dir / "empty2").string()}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "empty2"));
    r = link({"get", "trace/missing.txt", (dir / "missing").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "lumetra-link: trace/missing.txt: no such file on the instrument\n");
    EXPECT_EQ(link({"get", "missing", (dir / "missing").string()}).status, 1);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(LinkCliTest, GetOfAFolderIsAnError) {
    // A small-file read of a folder gives size 0, as for an empty file; a client that trusted it
    // would create an empty local file here.
    for (const std::string folder : {"trace/Spectrum scanner", "trace/", "serv", "."}) {
        SCOPED_TRACE(folder);
        const Outcome r = link({"get", folder, (dir / "got").string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.errors, "lumetra-link: " + folder + ": is a folder\n");
        EXPECT_FALSE(fs::exists(dir / "got"));
    }
    // Also one named as a trace, which the instrument would not answer at all.
    fs::create_directories(store / "trace" / "Spectrum scanner" / "9. folder.bmp");
    const Outcome r = link({"get", "trace/Spectrum scanner/9. folder.bmp", (dir / "got").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "lumetra-link: trace/Spectrum scanner/9. folder.bmp: is a folder\n");
    EXPECT_FALSE(fs::exists(dir / "got"));
}

TEST_F(LinkCliTest, PutWritesSmallAndMultiBlockFiles) {
    // 1 MiB is 1048576 bytes and a block carries at most 65535, so at least 17 are needed: 16 full
    // ones make 1048560 and leave 16 bytes.
    const Bytes big = pattern(1 << 20, 3);
    writeBytes(dir / "big", big);
    writeBytes(dir / "none", {});
    Outcome r = link({"put", (dir / "big").string(), "trace/big.bin"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(readBytes(store / "trace" / "big.bin"), big);
    // There are no bytes to send, yet the write must still be brought to its end, because the
    // instrument puts the file in place at the last block.
    EXPECT_EQ(link({"put", (dir / "none").string(), "serv/none"}).status, 0);
    EXPECT_TRUE(fs::exists(store / "serv" / "none"));
    EXPECT_EQ(fs::file_size(store / "serv" / "none"), 0u);
    writeBytes(dir / "in", {'a', 'b'});
    EXPECT_EQ(link({"put", "-", "serv/from_stdin"}, dir / "in").status, 0);
    EXPECT_EQ(readBytes(store / "serv" / "from_stdin"), (Bytes{'a', 'b'}));
}

TEST_F(LinkCliTest, RmDeletesAndMkdirMakesAFolder) {
    writeBytes(store / "trace" / "old.bmp", {1});
    EXPECT_EQ(link({"rm", "trace/old.bmp"}).status, 0);
    EXPECT_FALSE(fs::exists(store / "trace" / "old.bmp"));
    EXPECT_EQ(link({"mkdir", "trace/Work orders"}).status, 0);
    EXPECT_TRUE(fs::is_directory(store / "trace" / "Work orders"));
    // A file beside a folder whose name begins the same is still found.
    writeBytes(store / "trace" / "Work", {1});
    // Asked for names that begin with trace/Work, the instrument finds this file and the folder
    // Work orders, and then lists the folder alone. The client must not conclude that the file is
    // missing.
    EXPECT_EQ(link({"rm", "trace/Work"}).status, 0);
    EXPECT_FALSE(fs::exists(store / "trace" / "Work"));
}

// The replies of delete and make-directory are the same whether or not anything happened:
// the client looks at a listing and says what it found.
TEST_F(LinkCliTest, RmAndMkdirSayWhenNothingHappened) {
    writeBytes(store / "serv" / "kept", {1});
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"rm", "serv/missing"}, "serv/missing: no such file on the instrument"},
        {{"rm", "trace/Spectrum scanner"},
         "trace/Spectrum scanner: is a folder; rm deletes files only"},
        {{"rm", "nowhere/kept"}, "nowhere/kept: no such file on the instrument"},
        {{"mkdir", "trace/Spectrum scanner"},
         "trace/Spectrum scanner: a folder of that name is there"},
        {{"mkdir", "serv/kept"}, "serv/kept: a file of that name is in the way"},
        {{"mkdir", "nowhere/new"},
         "nowhere/new: no folder was made (its parent must be a folder inside the store)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome r = link(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.errors, "lumetra-link: " + c.message + "\n");
    }
    // The refused commands must also leave the store as it was; in particular, mkdir of
    // nowhere/new must not make the missing parent.
    EXPECT_EQ(readBytes(store / "serv" / "kept"), (Bytes{1}));
    EXPECT_TRUE(fs::is_directory(store / "trace" / "Spectrum scanner"));
    EXPECT_FALSE(fs::exists(store / "nowhere"));
}

TEST_F(LinkCliTest, ReloadScannerMeasureAndReflevel) {
    Outcome r = link({"reload"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(link({"scanner"}).status, 0);
    EXPECT_EQ(link({"reflevel", "2"}).status, 0);
    // No channel plan in this store: the receiver has nothing to measure.
    r = link({"measure", "3"});
    EXPECT_EQ(r.status, 0) << r.errors;
    // This is the reading for no signal. The reflevel 2 set above, which adds 20 dB to a measured
    // level, does not shift it.
    EXPECT_EQ(r.out, "-90.00 dBmV\n");
    // Values out of range count as bad usage, status 2: reference levels run from 0 to 3 and
    // channels from 0 to 255.
    EXPECT_EQ(link({"reflevel", "4"}).status, 2);
    EXPECT_EQ(link({"measure", "256"}).status, 2);
}

TEST_F(LinkCliTest, EveryPathThatLeavesTheStoreIsRefused) {
    writeBytes(dir / "local", {'x'});
    // The first two climb out with either separator. The two under trace/out stay inside as text
    // and leave through the symbolic link, one to an existing file and one to a new name. In the
    // last, trace/.. is the store itself and the second .. its parent.
    const std::vector<std::string> refused = {"../outside/secret",
                                              "..\\outside\\secret",
                                              "trace/out/secret",
                                              "trace/out/new",
                                              (dir / "outside" / "secret").string(),
                                              "trace/../../outside/x"};
    for (const std::string& p : refused) {
        SCOPED_TRACE(p);
        EXPECT_EQ(link({"get", p, (dir / "got").string()}).status, 1);
        EXPECT_FALSE(fs::exists(dir / "got"));
        // A write that the instrument cannot open gets no reply, so the client would wait out its
        // whole time-out; 100 ms keeps the loop short.
        EXPECT_EQ(link({"--timeout", "100", "put", (dir / "local").string(), p}).status, 1);
        EXPECT_EQ(link({"rm", p}).status, 1);
        EXPECT_EQ(link({"mkdir", p}).status, 1);
        EXPECT_EQ(link({"ls", p}).out, "");
        expectOutsideUntouched();
    }
}

TEST_F(LinkCliTest, FailuresAreOneClearLine) {
    const uint16_t nobody = freePort();
    Outcome r = link({"hello"}, "/dev/null", nobody);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "lumetra-link: cannot connect to 127.0.0.1:" + std::to_string(nobody) +
                            ": Connection refused\n");
    r = link({"put", (dir / "no_such_file").string(), "serv/x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "lumetra-link: cannot read " + (dir / "no_such_file").string() +
                            ": No such file or directory\n");
    // The instrument sends nothing for a trace it cannot open, such as a pipe.
    ASSERT_EQ(mkfifo((store / "trace" / "pipe.bmp").c_str(), 0644), 0);
    // A plain open of a pipe for reading blocks until a writer comes. The commands after this one
    // therefore also show that the instrument did not get stuck on it.
    r = link({"--timeout", "200", "get", "trace/pipe.bmp", (dir / "m").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.errors.rfind(
            "lumetra-link: no reply from 127.0.0.1:" + std::to_string(port) + " within 200 ms", 0),
        0u)
        << r.errors;
    r = link({"get", "trace/missing.bmp", (dir / "m").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "lumetra-link: trace/missing.bmp: no such file on the instrument\n");
    EXPECT_EQ(link({"frobnicate"}).status, 2);
    EXPECT_EQ(link({"get"}).status, 2);
    // The instrument is still served normally after all of that.
    EXPECT_EQ(link({"hello"}).out, "GSM\n");
}

// Bad usage is told in one line before any connection: a listener that nobody accepts from
// shows whether the client tried.
TEST_F(LinkCliTest, BadUsageExitsTwoInOneLineWithoutConnecting) {
    uint16_t listening = 0;
    const int listener = listenOnLoopback(4, listening, SOCK_NONBLOCK);
    ASSERT_GE(listener, 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The place of a word decides how it is read: -1 after measure is a bad channel, while --bogus
    // before the command is an unknown option. The case with empty args runs the client with
    // --port alone.
    const Case cases[] = {
        {{"measure", "300"}, "bad channel '300' (want 0..255)"},
        {{"measure", "-1"}, "bad channel '-1' (want 0..255)"},
        {{"reflevel", "7"}, "bad reference level '7' (want 0..3)"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"get"}, "wrong number of arguments for 'get': get REMOTE [LOCAL]"},
        {{"ls", "a", "b"}, "wrong number of arguments for 'ls': ls [DIR]"},
        {{"rm", ""}, "rm: the REMOTE name is empty"},
        {{}, "no command given"},
        {{"--timeout", "0", "hello"}, "bad time-out '0' (want 1..600000 ms)"},
        {{"--bogus", "hello"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome r = link(c.args, "/dev/null", listening);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.errors, "lumetra-link: " + c.message + " (see lumetra-link --help)\n");
        EXPECT_EQ(r.out, "");
        EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "the client connected";
    }
    // A file to send is read first: one that cannot be read fails without a connection.
    const Outcome r =
        link({"put", (dir / "no_such_file").string(), "serv/x"}, "/dev/null", listening);
    // Status 1, not 2: the command line is right, and the failure lies in the local file.
    EXPECT_EQ(r.status, 1);
    EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "the client connected";
    // The same listener does see a client that has something to ask.
    link({"--timeout", "100", "hello"}, "/dev/null", listening);
    // Without this counter-check the accept() calls above would prove nothing, since a listener
    // that could not be reached would pass them too.
    const int accepted = accept(listener, nullptr, nullptr);
    EXPECT_GE(accepted, 0);
    if (accepted >= 0) close(accepted);
    close(listener);
}

// A stand-in instrument that answers every request with a wrong byte sum.
TEST_F(LinkCliTest, PutReportsASumThatDoesNotMatch) {
    uint16_t listening = 0;
    const int listener = listenOnLoopback(1, listening);
    ASSERT_GE(listener, 0);
    // link() keeps the main thread busy until the client ends, so the false instrument needs a
    // thread of its own. It serves one connection.
    std::thread fake([listener] {
        const int fd = accept(listener, nullptr, nullptr);
        uint8_t header[4];
        if (recv(fd, header, sizeof header, MSG_WAITALL) == 4) {
            // 167 is the code of the write command, so the reply is of the right kind, but its sum
            // is 1. The bytes of serv/x add up to 115 + 101 + 114 + 118 + 47 + 120 = 615.
            const uint8_t wrong[4] = {167, 0, 0, 1};
            // MSG_NOSIGNAL turns a send to a client that has already closed into an error;
            // otherwise SIGPIPE would end the whole test program.
            send(fd, wrong, sizeof wrong, MSG_NOSIGNAL);
        }
        uint8_t rest[256];
        // Reads on until the client closes. Closing a socket with unread data makes TCP reset the
        // connection, which could discard the reply before the client has read it.
        while (recv(fd, rest, sizeof rest, 0) > 0) {
        }
        close(fd);
    });
    writeBytes(dir / "local", {'x'});
    const Outcome r =
        link({"put", (dir / "local").string(), "serv/x"}, "/dev/null", listening);
    // The thread uses listener and ends once the client has closed its connection, so the join
    // comes before the close.
    fake.join();
    close(listener);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("byte sum of the file name does not match: sent"), std::string::npos)
        << r.errors;
}

}  // namespace
