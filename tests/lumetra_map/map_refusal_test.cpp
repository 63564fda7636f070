// What lumetra-map refuses: a file that is no OSM extract, a PBF cut short, an extract with
// nothing to map. Each is one line on standard error and exit status 1, and the store's old
// map stays as it was, with nothing of the new one left beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "map_test_support.h"

namespace fs = std::filesystem;

namespace {

// One input the program must turn down: `make` puts it at `file` in the test's folder, and `says`
// is looked for in the error line. `name` also becomes part of the test's name and of its
// folder's.
struct Refusal {
    const char* name;
    const char* file;
    // Writes the file into the folder.
    void (*make)(const fs::path& path);
    const char* says;  // part of the line
};

// GoogleTest finds this by the argument's type and prints the name; otherwise it would show the
// struct's raw bytes.
void PrintTo(const Refusal& r, std::ostream* out) {
    *out << r.name;
}

// Binary, so that newlines and zero bytes arrive unchanged. The stream is a temporary and closes
// at the end of the statement, so the file is complete on return.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// 2000 streets of two nodes each. The terminal test counts on the resulting 4000 nodes.
TestExtract someStreets() {
    TestExtract extract;
    for (int i = 0; i < 2000; ++i) {
        const int64_t a = extract.node(45.0 + 0.0001 * i, 7.0);
        const int64_t b = extract.node(45.0 + 0.0001 * i, 7.01);
        extract.way({a, b}, {{"highway", "residential"}, {"name", "Street " + std::to_string(i)}});
    }
    return extract;
}

// The lambdas capture nothing, so they convert to the plain function pointers in `make`.
const Refusal kRefusals[] = {
    {"PlainText", "notes.osm", [](const fs::path& p) { writeText(p, "these are no streets\n"); },
     "not an OSM extract"},
    {"OtherXml", "track.osm",
     [](const fs::path& p) { writeText(p, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"></gpx>\n"); },
     "not an OSM extract"},
    {"UnknownBytes", "blob.dat", [](const fs::path& p) { writeText(p, std::string("\x01\x02\x03zz", 5)); },
     "not an OSM extract"},
    {"EmptyFile", "empty.osm.pbf", [](const fs::path& p) { writeText(p, ""); }, "empty file"},
    {"CutShortPbf", "cut.osm.pbf",
     [](const fs::path& p) {
         // The file is written whole and then cut to two thirds, so it begins as a proper PBF and
         // the fault shows only while it is read.
         someStreets().write(p);
         fs::resize_file(p, fs::file_size(p) * 2 / 3);
     },
     "cut-short PBF"},
    {"NothingToMap", "nodes.osm",
     [](const fs::path& p) {
         // A well-formed extract with a way in it, but a power line is neither street nor outline.
         // The refusal must come from the lack of anything to map, not from the format.
         TestExtract extract;
         extract.node(45.0, 7.0);
         extract.way({extract.node(45.0, 7.0), extract.node(45.1, 7.0)}, {{"power", "line"}});
         extract.write(p);
     },
     "no streets or outlines to map"},
    {"Missing", "absent.osm", [](const fs::path&) {}, "cannot read absent.osm"},
};

// Puts an old map into the store before each refusal, so that the test can tell whether a failed
// run touched it.
class MapRefusalTest : public ::testing::TestWithParam<Refusal> {
protected:
    void SetUp() override {
        folder = freshFolder(std::string("refusal-") + GetParam().name);
        // The old map: a tile and the .inf that names it.
        fs::create_directories(folder / "store/map/00700_05500");
        // What the bytes hold does not matter here: they are compared before and after the run.
        writeText(folder / "store/map/00700_05500/00770_05590.map", std::string(24, '\0'));
        writeText(folder / "store/map/Old.inf", "Old\n");
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_P(MapRefusalTest, OneLineExitOneAndTheOldMapStays) {
    const Refusal& r = GetParam();
    r.make(folder / r.file);
    // Taken before the run. The input lies beside the store and not in it, so it plays no part in
    // the comparison.
    const auto before = folderFiles(folder / "store");
    const ProgramRun run = runMap(folder, {"--store", "store", r.file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    // The first newline must also be the last character, which means exactly one line, and a
    // finished one.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "more than one line: " << run.err;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the program's name.
    EXPECT_EQ(run.err.rfind("lumetra-map: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
    EXPECT_EQ(folderFiles(folder / "store"), before);
    // Looks at the store's own entries, so a leftover folder is noticed even if it holds no file.
    for (const fs::directory_entry& e : fs::directory_iterator(folder / "store")) {
        EXPECT_EQ(e.path().filename(), "map") << "left behind: " << e.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, MapRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                             // GoogleTest accepts letters, digits and underscores here and needs
                             // each name to be unique, which binds the names in kRefusals.
                             return std::string(param.param.name);
                         });

// A usage fault ends with status 2, apart from the 1 of a refused extract.
TEST(MapUsageTest, NoExtractOrABadOptionIsAUsageFault) {
    const fs::path folder = freshFolder("usage");
    // No extract, two extracts, an unknown layer, a box whose west side lies east of its east
    // side, a name with a blank and a name that begins with a dot. This test writes no a.osm, yet
    // 2 is expected and not the 1 of a missing file, so the options have to be judged before the
    // file is opened.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"a.osm", "b.osm"}, {"--layers", "roads,rivers", "a.osm"},
          {"--bbox", "7,45,6,46", "a.osm"}, {"--name", "has blank", "a.osm"},
          {"--name", ".hidden", "a.osm"}}) {
        const ProgramRun run = runMap(folder, args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    fs::remove_all(folder);
}

TEST(MapUsageTest, ASuccessfulConversionReplacesTheOldMapWhole) {
    const fs::path folder = freshFolder("replace");
    fs::create_directories(folder / "store/map/m10100_03400");
    // The old map has another name and another tile than the new one will have. Nothing new
    // overwrites these files by chance, so they disappear only if the old map is removed as a
    // whole.
    writeText(folder / "store/map/m10100_03400/m10030_03470.map", std::string(24, '\0'));
    writeText(folder / "store/map/Demo_area.inf", "Demo_area\n");
    someStreets().write(folder / "streets.osm.pbf");
    // Run without --name, so the map takes its name from the extract: streets.osm.pbf gives
    // streets.inf.
    const ProgramRun run = runMap(folder, {"--store", "store", "streets.osm.pbf"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : folderFiles(folder / "store")) names.push_back(name);
    EXPECT_EQ(std::count(names.begin(), names.end(), "map/streets.inf"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "map/Demo_area.inf"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "map/m10100_03400/m10030_03470.map"), 0);
    EXPECT_EQ(run.err, "") << "no progress line off a terminal";
    fs::remove_all(folder);
}

TEST(MapUsageTest, OnATerminalAProgressLineCountsAndIsWipedBeforeTheSummary) {
    // The shell's `command -v` fails when it does not find the program, and the test is then
    // skipped.
    if (std::system("command -v script >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "script (Debian package bsdutils) is not installed: no terminal to "
                        "show the progress line on";
    }
    std::printf("running lumetra-map on a terminal made by script\n");
    const fs::path folder = freshFolder("terminal");
    fs::create_directories(folder / "store");
    someStreets().write(folder / "streets.osm.pbf");
    // script gives the program a terminal for its standard error and copies what it shows.
    const std::string command = "cd '" + folder.string() + "' && script -qec \"'" LUMETRA_MAP_PATH
                                "' --store store streets.osm.pbf\" /dev/null >shown.txt 2>&1";
    // With -e script ends with the status of the command it ran, so a 0 here speaks for
    // lumetra-map too. -q leaves out script's own messages, and its record goes to /dev/null
    // because the redirection already keeps what was shown.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder / "shown.txt", std::ios::binary);
    const std::string shown((std::istreambuf_iterator<char>(in)), {});
    const size_t progress = shown.find("lumetra-map: 4000 nodes read");
    const size_t tiles = shown.find("tiles written");
    // A carriage return and the terminal's order to clear to the end of the line. The search runs
    // from the back because the line may be wiped more than once. Had it not been wiped at all,
    // `wiped` would be npos, the largest value, and the second comparison below would fail.
    const size_t wiped = shown.rfind("\r\033[K");
    const size_t summary = shown.find("lumetra-map: streets: ");
    ASSERT_NE(progress, std::string::npos) << shown;
    ASSERT_NE(tiles, std::string::npos) << shown;
    ASSERT_NE(summary, std::string::npos) << shown;
    EXPECT_LT(progress, wiped);
    EXPECT_LT(wiped, summary) << "the line is wiped before the summary";
    fs::remove_all(folder);
}

}  // namespace
