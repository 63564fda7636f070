// Recordings as files: the header a replay checks, the waits between the session's events,
// and the store checksum that tells one store from another.
#include "host/recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/program_version.h"
#include "host/store_checksum.h"

namespace fs = std::filesystem;

namespace {

// Checks recordings from both ends: the header line is written, parsed and compared with the place
// a replay starts from, and RecordingWriter's file is compared byte for byte with the expected
// script. The checksum tests build small stores on disk, change one thing and compare sums with an
// untouched store. The fixture gives each test its own folder, so the tests share no files. Header
// tests need no disk and use plain TEST.
constexpr int64_t kClock = 1772438709;  // 2026-03-02T08:05:09Z

// Binary mode keeps line ends as they were written, so a comparison sees the exact bytes.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecordingFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time out of each other's
        // folders.
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("Recording-") + info->name() + "-" + std::to_string(getpid()));
        // A process id can come round again, so a folder kept from an earlier failed run may have
        // this name; its files would change the sums.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // A failed test leaves its files for inspection. The error_code form keeps a failed
        // removal from throwing.
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // A small store: settings, an empty trace folder and a map tile.
    fs::path makeStore(const std::string& name) {
        const fs::path store = dir / name;
        fs::create_directories(store / "serv");
        fs::create_directories(store / "trace" / "Leakage detector");
        fs::create_directories(store / "map" / "N5");
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a checksum reads them.
        std::ofstream(store / "serv" / "settings") << "settings bytes";
        std::ofstream(store / "map" / "N5" / "tile.map") << "tile";
        return store;
    }

    // Returns a value, so it has to use EXPECT: gtest's ASSERT macros return without one and
    // compile only in void functions. After a failure the caller still gets a sum, but the test is
    // already marked as failed.
    uint64_t sumOf(const fs::path& store, const std::vector<std::string>& skip = {}) {
        uint64_t sum = 0;
        std::string error;
        EXPECT_TRUE(storeChecksum(store.string(), skip, sum, error)) << error;
        return sum;
    }

    fs::path dir;
};

TEST(RecordingHeader, ReadsBackWhatItWritesAndPassesOverFieldsItDoesNotKnow) {
    const RecordingHeader written{"1.0", kClock, "0123456789abcdef"};
    const std::string line = recordingHeaderLine(written);
    EXPECT_EQ(line,
              "# lumetra recording: version 1.0, clock 2026-03-02T08:05:09Z, store "
              "0123456789abcdef");
    RecordingHeader read;
    ASSERT_TRUE(parseRecordingHeader(line, read));
    EXPECT_EQ(read.version, "1.0");
    EXPECT_EQ(read.clockSeconds, kClock);
    EXPECT_EQ(read.store, "0123456789abcdef");

    // Fields may come in another order, an unknown one such as speed is passed over, and the
    // carriage return of a Windows line end does not spoil the clock.
    ASSERT_TRUE(parseRecordingHeader(
        "# lumetra recording: speed 3, store 00000000000000ff, clock 2026-03-02T08:05:09Z\r",
        read));
    EXPECT_EQ(read.store, "00000000000000ff");
    EXPECT_EQ(read.clockSeconds, kClock);
    // The same object held "1.0" from the first parse, so an empty version shows that parsing
    // clears what the line does not give.
    EXPECT_EQ(read.version, "");

    ASSERT_TRUE(parseRecordingHeader("# lumetra recording: clock yesterday", read));
    EXPECT_EQ(read.clockSeconds, -1) << "a clock that does not read is no clock";

    // The header has to start the line: the last of these fails for its leading space alone.
    for (const char* other : {"# a comment", "key KeyPower", "", " # lumetra recording:"}) {
        EXPECT_FALSE(parseRecordingHeader(other, read)) << other;
    }
}

TEST(RecordingHeader, ReplaySaysEachWayItDoesNotStartWhereTheRecordingDid) {
    // Takes the running program's own version, so that the version adds no line of its own in the
    // cases that are about something else.
    const RecordingHeader recorded{kProgramVersion, kClock, "0123456789abcdef"};
    EXPECT_TRUE(replayDifferences(recorded, "0123456789abcdef", "", kClock).empty());

    struct Case {
        const char* what;
        RecordingHeader header;
        std::string storeHere;
        int64_t clockHere;
        std::string line;
    };
    const Case cases[] = {
        {"another store", recorded, "fedcba9876543210", kClock,
         "this store differs from the one the recording started from (checksum "
         "fedcba9876543210, recorded 0123456789abcdef)"},
        {"an unreadable store", recorded, "", kClock,
         "cannot check this store against the recorded one: no access"},
        {"no recorded store",
         {kProgramVersion, kClock, "unknown"},
         "0123456789abcdef",
         kClock,
         "the recording names no store checksum, so this store cannot be checked"},
        {"another clock", recorded, "0123456789abcdef", kClock + 1,
         "the clock stands at 2026-03-02T08:05:10Z, the recording started at "
         "2026-03-02T08:05:09Z (give --clock 2026-03-02T08:05:09Z)"},
        {"another version",
         {"0.9", kClock, "0123456789abcdef"},
         "0123456789abcdef",
         kClock,
         std::string("recorded by version 0.9, replayed by version ") + kProgramVersion},
    };
    for (const Case& c : cases) {
        // "no access" goes in with every case but shows up only where storeHere is empty: the
        // reason for an unreadable store is used only when there is no checksum to compare.
        const std::vector<std::string> lines =
            replayDifferences(c.header, c.storeHere, "no access", c.clockHere);
        // Each case differs in one respect, so exactly one line is due. ASSERT stops here on any
        // other count, before lines[0] could read from an empty vector.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0], c.line) << c.what;
    }
}

TEST_F(RecordingFilesTest, WaitsLieBetweenEventsAndTheLastOneReachesTheEnd) {
    RecordingWriter writer;
    std::string error;
    const fs::path path = dir / "session.txt";
    // The recording starts at 500 ms, so the first key at 1700 comes after "wait 1200", not "wait
    // 1700".
    ASSERT_TRUE(writer.open(path.string(), {"1.0", kClock, "0123456789abcdef"}, 500, error))
        << error;
    EXPECT_TRUE(writer.key(1700, KeyPower, error));
    // A gap of zero writes no wait line, so the two keys stand directly under each other in the
    // file.
    EXPECT_TRUE(writer.key(1700, KeyOk, error)) << "two presses in one millisecond";
    // The path has a space in it and is written in quotes, which keeps it one argument when the
    // script is read.
    EXPECT_TRUE(writer.shot(2700, "screenshots/screen 1.png", error));
    // A comment takes no time and so adds no wait; the command after it is still measured from the
    // shot at 2700.
    EXPECT_TRUE(writer.comment("a PC was served here", error));
    EXPECT_TRUE(writer.command(2700, "battery 20", error));
    // The gap is 2147483648 ms, one more than a signed 32-bit number holds, so it is split into
    // "wait 2147483647" and "wait 1".
    EXPECT_TRUE(writer.close(2700 + 2147483648LL, error)) << "a gap longer than one wait";
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(readText(path),
              "# lumetra recording: version 1.0, clock 2026-03-02T08:05:09Z, store "
              "0123456789abcdef\n"
              "# replay: lumetra-headless --dir COPY_OF_THE_STORE --clock 2026-03-02T08:05:09Z "
              "--script FILE\n"
              "wait 1200\nkey KeyPower\nkey KeyOk\nwait 1000\nshot \"screenshots/screen 1.png\"\n"
              "# a PC was served here\nbattery 20\nwait 2147483647\nwait 1\n");
}

TEST_F(RecordingFilesTest, AFileThatCannotBeWrittenIsSaidAtOnce) {
    RecordingWriter writer;
    std::string error;
    // The parent folder does not exist, and open does not create it. The writer stays closed, and
    // a later key reports failure too.
    EXPECT_FALSE(writer.open((dir / "no-such-folder" / "session.txt").string(),
                             {"1.0", kClock, "unknown"}, 0, error));
    EXPECT_NE(error.find("cannot write recording"), std::string::npos) << error;
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(writer.key(10, KeyPower, error));
}

TEST_F(RecordingFilesTest, ChecksumFollowsEveryFileNameAndFolderOfTheStore) {
    const uint64_t base = sumOf(makeStore("a"));
    // Equal sums for stores "a" and "b" show that the store's own path is not part of the sum.
    EXPECT_EQ(sumOf(makeStore("b")), base) << "the same files in another place";

    struct Change {
        const char* what;
        void (*apply)(const fs::path&);
    };
    // The first change keeps the length at 14 bytes, so size alone would miss it. The renamed and
    // moved files keep their contents, and the folder changes touch no file at all, so names,
    // places and empty folders must count.
    const Change changes[] = {
        {"one byte",
         [](const fs::path& s) { std::ofstream(s / "serv" / "settings") << "Settings bytes"; }},
        {"a longer file",
         [](const fs::path& s) { std::ofstream(s / "serv" / "settings") << "settings bytes!"; }},
        {"a renamed file",
         [](const fs::path& s) { fs::rename(s / "map/N5/tile.map", s / "map/N5/tile2.map"); }},
        {"an empty folder",
         [](const fs::path& s) { fs::create_directories(s / "trace" / "Work orders"); }},
        {"a removed folder",
         [](const fs::path& s) { fs::remove(s / "trace" / "Leakage detector"); }},
        {"a file moved down",
         [](const fs::path& s) { fs::rename(s / "map/N5/tile.map", s / "map/tile.map"); }},
        {"a link", [](const fs::path& s) { fs::create_symlink("settings", s / "serv" / "alias"); }},
    };
    int n = 0;
    for (const Change& c : changes) {
        // Every change gets a fresh store; on a shared one, an earlier change would already make
        // the sum differ and hide a later one that has no effect.
        const fs::path store = makeStore("changed" + std::to_string(n++));
        c.apply(store);
        EXPECT_NE(sumOf(store), base) << c.what;
    }

    // The shells' own folders and the skipped paths are no part of the store.
    const fs::path shells = makeStore("shells");
    fs::create_directories(shells / "bmp");
    std::ofstream(shells / "bmp" / "lumetra.bmp") << "face";
    fs::create_directories(shells / "screenshots");
    std::ofstream(shells / "screenshots" / "screen.png") << "png";
    fs::create_directories(shells / "recordings");
    std::ofstream(shells / ".lumetra-seeded") << "1";
    std::ofstream(shells / "session.txt") << "wait 10";
    EXPECT_EQ(sumOf(shells, {"session.txt"}), base);
    // Without the skip list session.txt counts like any other file, which shows that the match
    // above came from the skipping.
    EXPECT_NE(sumOf(shells), base);
    fs::create_directories(shells / "serv" / "bmp");
    EXPECT_NE(sumOf(shells, {"session.txt"}), base) << "only the top-level bmp/ is the shell's";
}

TEST_F(RecordingFilesTest, ChecksumNeverFollowsALink) {
    const fs::path store = makeStore("looped");
    // The link points at the folder that holds it, so a walk that followed it would go through
    // map/loop/loop and on.
    fs::create_directory_symlink(".", store / "map" / "loop");
    std::string error;
    uint64_t sum = 0;
    EXPECT_TRUE(storeChecksum(store.string(), {}, sum, error)) << error;
    // A 64-bit sum fills sixteen hexadecimal digits, the width of the store field in a header.
    EXPECT_EQ(checksumText(sum).size(), 16u);
}

TEST_F(RecordingFilesTest, AScriptInsideTheStoreIsFoundByItsPlaceThere) {
    const fs::path store = makeStore("inside");
    std::ofstream(store / "session.txt") << "wait 1";
    std::ofstream(dir / "outside.txt") << "wait 1";
    EXPECT_EQ(pathInside(store.string(), (store / "session.txt").string()), "session.txt");
    // The path goes down into serv and back up, yet the answer is the plain place in the store:
    // ".." is resolved before the comparison.
    EXPECT_EQ(pathInside(store.string(), (store / "serv" / ".." / "session.txt").string()),
              "session.txt");
    // An empty answer stands both for a file outside the store and for one that does not exist.
    EXPECT_EQ(pathInside(store.string(), (dir / "outside.txt").string()), "");
    EXPECT_EQ(pathInside(store.string(), (store / "missing.txt").string()), "");
    std::string error;
    const std::string withScript =
        workingStoreSum(store.string(), (store / "session.txt").string(), error);
    fs::remove(store / "session.txt");
    // The sum taken while the script lay in the store equals the sum once it is gone, so a
    // recording kept there does not make its own replay look like another store.
    EXPECT_EQ(withScript, workingStoreSum(store.string(), "", error));
}

}  // namespace

TEST(RecordingHeader, NamesTheScenarioItRanAndReadsItBack) {
    const RecordingHeader written{
        "1.0", kClock, "0123456789abcdef", {"89abcdef", "Old, town (east)"}};
    const std::string line = recordingHeaderLine(written);
    // Commas part the fields and brackets enclose the name, so those characters in the name become
    // spaces: "Old, town (east)" turns into "Old  town  east " with doubled spaces.
    EXPECT_EQ(line,
              "# lumetra recording: version 1.0, clock 2026-03-02T08:05:09Z, store "
              "0123456789abcdef, scenario 89abcdef (Old  town  east )");
    RecordingHeader read;
    ASSERT_TRUE(parseRecordingHeader(line, read));
    EXPECT_EQ(read.scenario.checksum, "89abcdef");
    // The space left by the closing bracket is dropped on reading, so the name does not come back
    // exactly as given.
    EXPECT_EQ(read.scenario.name, "Old  town  east");
    EXPECT_EQ(read.store, "0123456789abcdef") << "the fields before it read as before";

    // Recordings from before scenarios ran none.
    ASSERT_TRUE(
        parseRecordingHeader(recordingHeaderLine({"1.0", kClock, "0123456789abcdef"}), read));
    // read still held 89abcdef from the line above, so a header without a scenario must clear it.
    EXPECT_EQ(read.scenario.checksum, "");
}

TEST(RecordingHeader, AReplayWithAnotherScenarioOrNoneSaysSo) {
    const std::string store = "0123456789abcdef";
    const RecordingHeader withTown{kProgramVersion, kClock, store, {"89abcdef", "Town"}};
    const RecordingHeader without{kProgramVersion, kClock, store};
    EXPECT_TRUE(replayDifferences(withTown, store, "", kClock, {"89abcdef", "Town"}).empty());
    EXPECT_TRUE(replayDifferences(without, store, "", kClock, {}).empty());
    struct Case {
        // A reference, so the header has to outlive the table; withTown and without both last
        // until the test ends.
        const RecordingHeader& recorded;
        ScenarioMark here;
        std::string line;
    };
    const Case cases[] = {
        {withTown,
         {"01234567", "Village"},
         "this replay runs scenario 01234567 (Village), the recording ran scenario 89abcdef "
         "(Town)"},
        {withTown,
         {},
         "the recording ran scenario 89abcdef (Town), this replay runs none (give --scenario)"},
        {without,
         {"01234567", "Village"},
         "the recording ran no scenario, this replay runs scenario 01234567 (Village)"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines =
            replayDifferences(c.recorded, store, "", kClock, c.here);
        // Store, clock and version all match here, so the scenario is the one thing left to
        // report.
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0], c.line);
    }
}
