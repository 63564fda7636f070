// The scenario file as a trainer writes it: every field into the record, each unusable file
// refused with its one line, and the same drive from a GPX track, an NMEA log and a list.
#include "host/scenario_file.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/gpx_track.h"
#include "map/map_projection.h"
#include "map/map_tiles.h"
#include "runtime/device_state.h"

namespace fs = std::filesystem;

namespace {

// The drive of most cases: three points about 55 m apart, on one tile.
constexpr double kLat[3] = {29.94, 29.9405, 29.941};
// The first leg keeps its longitude, so its length follows from latitude alone: 0.0005 degrees is
// about 55.6 m. The expected times below rest on that leg, so moving either of its ends changes
// them.
constexpr double kLon[3] = {-90.063, -90.063, -90.0625};

// Gives a test its own scratch folder, a map store with one tile and a new record. A test writes
// its files with write(), calls read(), then looks at *out or at the error. Several reads in one
// test share the same *out, so a result that must outlive the next read has to be copied.
class ScenarioFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart. For a parameterized test name() ends in "/0",
        // "/1" and so on, which puts that folder one level deeper; create_directories makes both
        // levels.
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("Scenario-") + info->name() + "-" + std::to_string(getpid()));
        // A failed test keeps its folder, and process ids come round again, so leftovers under the
        // same name are cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A store whose map has the tile of the drive's points, and nothing else.
        const MapPoint m = mercatorProject(kLat[0], kLon[0]);
        char tile[kTileNameSize];
        tileFileName(m.x, m.y, tile);
        // The tile's name contains folders, as in map/01200_06000/01280_06090.map, and an ofstream
        // does not create them.
        fs::create_directories((dir / "store" / tile).parent_path());
        // The content is no map data, yet the reads below succeed with it: what counts is that the
        // file is there. The temporary stream closes at the end of the statement, so the file is
        // complete before a read.
        std::ofstream(dir / "store" / tile) << "tile";
        place.mapFolders = {(dir / "store").string()};
        out = std::make_unique<Scenario>();
    }
    void TearDown() override {
        std::error_code ec;
        // After a failure the folder stays, so its files can still be looked at. The error_code
        // overload keeps a failed removal from throwing out of TearDown.
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    void write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        // Binary mode keeps the bytes as given, which the checksums and the \r\n line ends of the
        // logs depend on. Opening truncates, so a second write to the same name replaces the file.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Reads dir/name; the error names the file as given, here relative to the scratch folder.
    bool read(const std::string& name, std::string& error) {
        // The working directory belongs to the whole process, so tests of this fixture cannot
        // share a process on parallel threads.
        fs::current_path(dir);
        const bool ok = readScenarioFile(name, place, *out, error);
        // Steps out of dir before TearDown deletes it; otherwise the process would be left in a
        // folder that no longer exists.
        fs::current_path(LUMETRA_HOST_SCRATCH);
        return ok;
    }

    fs::path dir;
    // Filled in SetUp. The reader looks up the drive's points in these map folders, as the case of
    // the point far off the map shows.
    ScenarioPlace place;
    std::unique_ptr<Scenario> out;
};

const std::string kPointsDrive =
    "[drive]\n"
    "points = [[29.94, -90.063], [29.9405, -90.063], [29.941, -90.0625]]\n";

// 0 is zlib's start value for a new checksum. The result can be passed back to crc32 as the start
// value to go on over more bytes.
uint32_t crcOf(const std::string& bytes) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// "name" and "fading" stand before kPointsDrive because in TOML a key after a table header belongs
// to that table. The second leak and the second server leak leave fields out, so the one file also
// shows defaults next to given values.
TEST_F(ScenarioFileTest, EveryFieldLandsInTheRecord) {
    const std::string text =
        "name = \"Riverside\"\n"
        "fading = 2.5\n" +
        kPointsDrive +
        "speed = 36\n"
        "end = \"start-over\"\n"
        "\n"
        "[[leaks]]\n"
        "latitude = 29.9404\n"
        "longitude = -90.0631\n"
        "field = [120, 60.5, 0]\n"
        "frequencies = [138, 612.5]\n"
        "delay = 0.75\n"
        "\n"
        "[[leaks]]\n"
        "latitude = 29.9409\n"
        "longitude = -90.0626\n"
        "field = 40\n"
        "\n"
        "[server]\n"
        "comments = [\"00.No comment\", \"01.Loose connector\"]\n"
        "[[server.leaks]]\n"
        "leak = 2\n"
        "number = 1001\n"
        "status = 3\n"
        "levels = [2000, 0, 1000]\n"
        "comment = 1\n"
        "[[server.leaks]]\n"
        "latitude = 29.95\n"
        "longitude = -90.07\n"
        "number = 7\n"
        "frequencies = [140, 435, 0]\n"
        "\n"
        "[scanner]\n"
        "noise_floor = 12\n"
        "[[scanner.channels]]\n"
        "channel = 3\n"
        "carrier = 71.5\n"
        "[[scanner.channels]]\n"
        "channel = 150\n"
        "noise_floor = 20\n";
    write("town.toml", text);
    std::string error;
    ASSERT_TRUE(read("town.toml", error)) << error;
    const Scenario& s = *out;
    EXPECT_TRUE(s.active);
    // Points listed in the file itself bring in no second file, so the checksum covers these bytes
    // alone.
    EXPECT_EQ(s.checksum, crcOf(text)) << "CRC-32 of the file's bytes";
    EXPECT_STREQ(s.name, "Riverside");
    EXPECT_DOUBLE_EQ(s.fadingDb, 2.5);

    // A wrong count ends the test here, before drive[2] is compared.
    ASSERT_EQ(s.driveCount, 3);
    EXPECT_EQ(s.driveEnd, DriveEndStartOver);
    EXPECT_DOUBLE_EQ(s.drive[2].latitude, 29.941);
    EXPECT_DOUBLE_EQ(s.drive[2].longitude, -90.0625);
    // 0.0005 degrees of latitude is 55.6 m: at 10 m/s, 5.56 s.
    EXPECT_EQ(s.drive[0].time, 0);
    // The speed is in km/h: 36 / 3.6 makes the 10 m/s. The tolerance takes up the rounding of the
    // distance.
    EXPECT_NEAR(s.drive[1].time, 5.56, 0.01);

    ASSERT_EQ(s.leakCount, 2);
    EXPECT_DOUBLE_EQ(s.leaks[0].latitude, 29.9404);
    EXPECT_DOUBLE_EQ(s.leaks[0].fieldAt3m[1], 60.5);
    EXPECT_EQ(s.leaks[0].fieldAt3m[2], 0);
    // Two frequencies stand beside three field values: the lists need not be equally long.
    ASSERT_EQ(s.leaks[0].frequencyCount, 2);
    EXPECT_DOUBLE_EQ(s.leaks[0].frequencyMhz[1], 612.5);
    EXPECT_DOUBLE_EQ(s.leaks[0].cableDelayUs, 0.75);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(s.leaks[1].fieldAt3m[b], 40) << "one value, every band";
    EXPECT_EQ(s.leaks[1].frequencyCount, 0) << "no frequencies: the detector's bands";
    EXPECT_EQ(s.leaks[1].cableDelayUs, 0);

    ASSERT_EQ(s.commentCount, 2);
    EXPECT_STREQ(s.comments[1], "01.Loose connector");
    ASSERT_EQ(s.serverLeakCount, 2);
    const LeakRecord& a = s.serverLeaks[0];
    // "leak = 2" counts from 1 and means leaks[1]. The test projects that leak's position itself;
    // the same input to the same function allows an exact comparison.
    const MapPoint at = mercatorProject(29.9409, -90.0626);
    EXPECT_EQ(a.x, at.x) << "a server leak named by its leak lies where that leak does";
    EXPECT_EQ(a.y, at.y);
    EXPECT_EQ(a.leakId, 1001);
    EXPECT_EQ(a.status, 3);
    // Unlike the leak, the comment counts from 0: 1 picks comments[1], "01.Loose connector".
    EXPECT_EQ(a.comment, 1);
    // 2000 uV/m is 6 dB above 1 mV/m; 1000 is 0 dB, still listed; 0 is a band not listed.
    EXPECT_EQ(a.bandLevel[0], 6);
    // 20 * log10(2000 / 1000) is 6.02, stored as 6. A level of 0 alone could be a listed 0 dB or
    // an unlisted band, so the flag has to tell them apart. It is compared with zero only, which
    // leaves its nonzero value open.
    EXPECT_NE(a.bandValid[0], 0);
    EXPECT_EQ(a.bandValid[1], 0);
    EXPECT_EQ(a.bandLevel[2], 0);
    EXPECT_NE(a.bandValid[2], 0);
    // The file gives MHz and this record holds Hz, so 435 becomes 435000000. This server leak
    // lists no frequencies of its own.
    EXPECT_EQ(a.bandFreq[1], 435000000) << "the hub's bands by default";
    const LeakRecord& b = s.serverLeaks[1];
    // This entry names no leak, so its position comes from its own latitude and longitude.
    EXPECT_EQ(b.x, mercatorProject(29.95, -90.07).x);
    EXPECT_EQ(b.status, 0);
    // A 0 in the list is kept as 0 and not replaced by the default band.
    EXPECT_EQ(b.bandFreq[2], 0);

    EXPECT_TRUE(s.hasScanner);
    // The value under [scanner] reaches a channel that sets none of its own. Channel n lies at
    // index n - 1, so the override for channel 150 shows up at index 149.
    EXPECT_EQ(s.scanner.noiseFloorDbuv[0], 12);
    EXPECT_EQ(s.scanner.carrierDbuv[0], -1000) << "no carrier";
    EXPECT_DOUBLE_EQ(s.scanner.carrierDbuv[2], 71.5) << "channel 3 is the plan's third";
    EXPECT_EQ(s.scanner.noiseFloorDbuv[149], 20);
}

TEST_F(ScenarioFileTest, TheDefaultsOfAFileThatNamesOnlyItsDrive) {
    write("plain town.toml", kPointsDrive);
    std::string error;
    ASSERT_TRUE(read("plain town.toml", error)) << error;
    // The extension is dropped and the blank in the name is kept.
    EXPECT_STREQ(out->name, "plain town") << "named after its file";
    EXPECT_EQ(out->driveEnd, DriveEndStop);
    // 30 km/h over 55.6 m.
    EXPECT_NEAR(out->drive[1].time, 55.6 / (30 / 3.6), 0.01);
    EXPECT_EQ(out->leakCount, 0);
    EXPECT_EQ(out->serverLeakCount, 0);
    EXPECT_FALSE(out->hasScanner);
    EXPECT_EQ(out->fadingDb, 0);
}

TEST_F(ScenarioFileTest, TheChecksumCoversTheDriveFileToo) {
    write("a.toml", "[drive]\ngpx = \"a.gpx\"\n");
    const std::string gpx =
        "<gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"29.94\" lon=\"-90.063\"/>"
        "</trkseg></trk></gpx>";
    write("a.gpx", gpx);
    std::string error;
    ASSERT_TRUE(read("a.toml", error)) << error;
    const uint32_t first = out->checksum;
    // Going on from the .toml's checksum over the track's bytes gives the CRC-32 of both files
    // joined, the .toml first. Taking the files in the other order would give another value.
    EXPECT_EQ(first, static_cast<uint32_t>(crc32(crcOf("[drive]\ngpx = \"a.gpx\"\n"),
                                                 reinterpret_cast<const Bytef*>(gpx.data()),
                                                 static_cast<uInt>(gpx.size()))));
    // The added line end changes the bytes but not the point, so the checksum must follow the file
    // and not the drive read from it.
    write("a.gpx", gpx + "\n");
    ASSERT_TRUE(read("a.toml", error)) << error;
    EXPECT_NE(out->checksum, first);
}

// One file to refuse. The message is compared whole, so rewording it in the reader means changing
// its case here too.
struct BadCase {
    const char* what;
    std::string toml;
    std::string line;            // the one line, after the file's name
    std::string driveFile = {};  // written as drive.gpx or drive.nmea when given
    const char* driveName = "drive.gpx";
};

// Shown by what it is, not as bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

// SetUp runs anew for each case, so a drive file written for one case is not there for the next.
class BadScenarioTest : public ScenarioFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadScenarioTest, IsOneLineNamingTheFileTheLineAndTheField) {
    const BadCase& c = GetParam();
    write("town.toml", c.toml);
    if (!c.driveFile.empty()) write(c.driveName, c.driveFile);
    std::string error;
    // Set beforehand so that the false checked below has to come from the read, not from the state
    // of a new record.
    out->active = true;
    EXPECT_FALSE(read("town.toml", error));
    EXPECT_EQ(error, c.line) << c.what;
    EXPECT_FALSE(out->active) << "a refused file leaves no scenario";
}

const std::string kLeak = "[[leaks]]\nlatitude = 29.94\nlongitude = -90.063\nfield = 100\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenarioTest,
    ::testing::Values(
        BadCase{"not TOML", "name = \n",
                "town.toml:1: missing value after key-value separator '='"},
        BadCase{"no drive", "name = \"x\"\n",
                "town.toml:1: drive: missing: a scenario needs a drive"},
        BadCase{"two drives", "[drive]\ngpx = \"a.gpx\"\npoints = [[1, 2]]\n",
                "town.toml:1: drive: names more than one of gpx, nmea and points"},
        BadCase{"a word of the wrong type", kPointsDrive + "[[leaks]]\nlatitude = \"north\"\n",
                "town.toml:4: leaks[1].latitude: want a number, not a string"},
        BadCase{"a NaN", kPointsDrive + kLeak + "delay = nan\n",
                "town.toml:7: leaks[1].delay: not a number (nan)"},
        BadCase{"out of range", kPointsDrive + "[[leaks]]\nlatitude = 95\n",
                "town.toml:4: leaks[1].latitude: 95 is out of range (-90 to 90)"},
        BadCase{"a negative band",
                kPointsDrive + "[[leaks]]\nlatitude = 29.94\nlongitude = 1\n"
                               "field = [1, 2, -3]\n",
                "town.toml:6: leaks[1].field[3]: -3 is out of range (0 to 1e+07)"},
        BadCase{"a missing field", kPointsDrive + "[[leaks]]\nlatitude = 29.94\nlongitude = 1\n",
                "town.toml:3: leaks[1].field: missing"},
        BadCase{"a slip of the pen", kPointsDrive + "sped = 30\n",
                "town.toml:3: drive.sped: unknown field"},
        BadCase{"a key that holds a line end", kPointsDrive + "\"na\\nme\" = 1\n",
                "town.toml:3: drive.na\\x0ame: unknown field"},
        BadCase{"an empty drive", "[drive]\npoints = []\n",
                "town.toml:2: drive.points: the drive has no points"},
        BadCase{"a point far off the map", "[drive]\npoints = [[29.94, -90.063], [48.1, 11.5]]\n",
                "town.toml:2: drive.points: point 2 (48.1, 11.5) lies off the map: no "
                "map/01200_06000/01280_06090.map in the store"},
        BadCase{"a missing track", "[drive]\ngpx = \"gone.gpx\"\n",
                "town.toml:2: drive.gpx: cannot read 'gone.gpx': No such file or directory"},
        BadCase{"a GPX that is not XML", "[drive]\ngpx = \"drive.gpx\"\n",
                "drive.gpx:2: not XML: mismatched tag", "<gpx>\n<trk></gpx>\n"},
        BadCase{"an XML file that is not GPX", "[drive]\ngpx = \"drive.gpx\"\n",
                "drive.gpx:1: the document is not GPX (its root is <kml>)", "<kml/>"},
        BadCase{"a GPX without points", "[drive]\ngpx = \"drive.gpx\"\n",
                "town.toml:2: drive.gpx: the drive has no points", "<gpx><trk/></gpx>"},
        BadCase{"a point without a longitude", "[drive]\ngpx = \"drive.gpx\"\n",
                "drive.gpx:3: trkpt: no lon attribute",
                "<gpx><trk><trkseg>\n<trkpt lat=\"29.94\" lon=\"-90.063\"/>\n"
                "<trkpt lat=\"29.94\"/></trkseg></trk></gpx>"},
        BadCase{"a latitude past the pole", "[drive]\ngpx = \"drive.gpx\"\n",
                "drive.gpx:1: trkpt lat: '91' is not a latitude from -90 to 90",
                "<gpx><trk><trkseg><trkpt lat=\"91\" lon=\"0\"/></trkseg></trk></gpx>"},
        BadCase{"time going back", "[drive]\ngpx = \"drive.gpx\"\n",
                "drive.gpx:3: trkpt time: earlier than the point before it",
                "<gpx><trk><trkseg>\n"
                "<trkpt lat=\"29.94\" lon=\"-90.063\"><time>2026-03-02T08:05:09Z</time></trkpt>\n"
                "<trkpt lat=\"29.94\" lon=\"-90.063\"><time>2026-03-02T08:05:08Z</time></trkpt>\n"
                "</trkseg></trk></gpx>"},
        BadCase{"a time that is no time", "[drive]\ngpx = \"drive.gpx\"\n",
                "drive.gpx:1: trkpt time: 'noon' is not a UTC time (YYYY-MM-DDTHH:MM:SSZ)",
                "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"><time>noon</time></trkpt>"
                "</trkseg></trk></gpx>"},
        BadCase{"a time that holds a line end", "[drive]\ngpx = \"drive.gpx\"\n",
                "drive.gpx:2: trkpt time: '2026-03-02\\x0aT08:05:09Z' is not a UTC time "
                "(YYYY-MM-DDTHH:MM:SSZ)",
                "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"><time>2026-03-02\nT08:05:09Z</time>"
                "</trkpt></trkseg></trk></gpx>"},
        BadCase{"a log without a fix", "[drive]\nnmea = \"drive.nmea\"\n",
                "town.toml:2: drive.nmea: the log holds no sentence with a fix",
                "$GPGSV,3,1,11*7A\n$GNRMC,123456.000,V,,,,,,,181226,,,N*6A\n", "drive.nmea"},
        BadCase{"too many leaks",
                [] {
                    std::string many = kPointsDrive;
                    // "<=" adds one leak more than the limit. The expected message spells out 64,
                    // so a new limit needs a new text there. The line reported is that of the
                    // first leak, 3.
                    for (int i = 0; i <= kScenarioMaxLeaks; ++i) many += kLeak;
                    return many;
                }(),
                "town.toml:3: leaks: more than 64 entries"},
        BadCase{"a server leak naming no leak",
                kPointsDrive + kLeak + "[[server.leaks]]\nleak = 2\nnumber = 5\n",
                "town.toml:8: server.leaks[1].leak: 2 is out of range (1 to 1)"},
        BadCase{"a comment past the list",
                kPointsDrive + "[server]\ncomments = [\"a\"]\n[[server.leaks]]\nlatitude = 1\n"
                               "longitude = 2\nnumber = 5\ncomment = 1\n",
                "town.toml:9: server.leaks[1].comment: 1 is out of range (0 to 0)"},
        BadCase{"a number listed twice",
                kPointsDrive + "[[server.leaks]]\nlatitude = 1\nlongitude = 2\nnumber = 5\n"
                               "[[server.leaks]]\nlatitude = 1\nlongitude = 2\nnumber = 5\n",
                "town.toml:10: server.leaks[2].number: leak number 5 is listed twice"},
        BadCase{"a comment too long for the list",
                kPointsDrive + "[server]\ncomments = [\"" + std::string(32, 'x') + "\"]\n",
                "town.toml:4: server.comments[1]: longer than 31 bytes"},
        BadCase{"a channel beyond the plan", kPointsDrive + "[[scanner.channels]]\nchannel = 151\n",
                "town.toml:4: scanner.channels[1].channel: 151 is out of range (1 to 150)"},
        BadCase{"an end that is neither", kPointsDrive + "end = \"loop\"\n",
                "town.toml:3: drive.end: 'loop' is neither \"stop\" nor \"start-over\""},
        BadCase{"bytes that are not UTF-8 in a literal string",
                kPointsDrive + "name = 'a\xC3\xD6"
                               "b'\n",
                "town.toml:3: not UTF-8 text (byte 0xc3 at column 10)"},
        BadCase{"a cut-short sequence at the end", kPointsDrive + "# \xE2\x82",
                "town.toml:3: not UTF-8 text (byte 0xe2 at column 3)"},
        BadCase{"nesting too deep", kPointsDrive + "x = " + std::string(40, '[') + "\n",
                "town.toml:3: nested deeper than 32 arrays or tables"}));

// The same three points from each kind of drive.
TEST_F(ScenarioFileTest, EveryKindOfDriveGivesTheSamePoints) {
    // Three spellings of a point: self-closed, empty with an end tag, and with the attributes
    // swapped around a child element. None has a time, so this drive must take its times from the
    // speed.
    const std::string trkpts10 =
        "<trkpt lat=\"29.94\" lon=\"-90.063\"/>\n<trkpt lat=\"29.9405\" lon=\"-90.063\"></trkpt>\n"
        "<trkpt lon=\"-90.0625\" lat=\"29.941\"><ele>3</ele></trkpt>\n";
    // The waypoint and the route point lie outside the track and must not count; with them the
    // drive would have five points.
    write(
        "v10.gpx",
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\">"
        "<wpt lat=\"1\" lon=\"1\"/><rte><rtept lat=\"2\" lon=\"2\"/></rte>\n"
        "<trk><name>a</name><trkseg>\n" +
            trkpts10 + "</trkseg></trk></gpx>\n");
    // Here the elements carry a namespace prefix, and the points are spread over two segments and
    // a second track, which must join into one drive. 09:05:11.5+01:00 is 08:05:11.5 UTC, 2.5 s
    // after the first point; 08:05:20 is 11 s after it.
    write("v11.gpx",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<g:gpx version=\"1.1\" xmlns:g=\"http://www.topografix.com/GPX/1/1\"><g:trk>"
          "<g:trkseg><g:trkpt lat=\"29.94\" lon=\"-90.063\"><g:time>2026-03-02T08:05:09Z</g:time>"
          "</g:trkpt></g:trkseg><g:trkseg>"
          "<g:trkpt lat=\"29.9405\" lon=\"-90.063\"><g:time>2026-03-02T09:05:11.5+01:00</g:time>"
          "</g:trkpt></g:trkseg></g:trk><g:trk><g:trkseg>"
          "<g:trkpt lat=\"29.941\" lon=\"-90.0625\"><g:time>2026-03-02T08:05:20Z</g:time>"
          "</g:trkpt></g:trkseg></g:trk></g:gpx>");
    // Degrees and minutes run together: 2956.4300 is 29 + 56.43 / 60 = 29.9405, and W makes the
    // longitude negative. The sentence with status V has no fix and must be skipped, or the drive
    // would have four points. The times 08:05:09, :10 and :11 give 0, 1 and 2 s.
    write("furuno.nmea",
          "$GPGSV,3,1,11,01,02,03,04*7A\r\n"
          "$GNRMC,080509.000,A,2956.4000,N,09003.7800,W,000.0,0.0,020326,,,A*6A\r\n"
          "$GNRMC,080510.000,V,2956.4100,N,09003.7800,W,000.0,0.0,020326,,,N*6A\r\n"
          "$GNRMC,080510.000,A,2956.4300,N,09003.7800,W,000.0,0.0,020326,,,A*6A\r\n"
          "$GNRMC,080511.000,A,2956.4600,N,09003.7500,W,000.0,0.0,020326,,,A*6A\r\n");
    // Writes one position as two sentences, which must give one point and not two. The clock reads
    // 08:05:09 throughout, so it cannot space the points; connor.toml sets a speed for that.
    const auto connor = [](const char* lat, const char* lon) {
        return std::string("$GPGLL,") + lat + ",N," + lon +
               ",W,080509.000,A,A*7F\r\n$GPRMC,080509.000,A," + lat + ",N," + lon +
               ",W,0.0,0.0,020326\r\n";
    };
    write("connor.nmea", connor("2956.400000", "09003.780000") +
                             connor("2956.430000", "09003.780000") +
                             connor("2956.460000", "09003.750000"));
    write("list.toml", kPointsDrive);
    write("v10.toml", "[drive]\ngpx = \"v10.gpx\"\n");
    write("v11.toml", "[drive]\ngpx = \"v11.gpx\"\n");
    write("v11-speed.toml", "[drive]\ngpx = \"v11.gpx\"\n");
    write("furuno.toml", "[drive]\nnmea = \"furuno.nmea\"\n");
    write("connor.toml", "[drive]\nnmea = \"connor.nmea\"\nspeed = 30\n");

    struct Kind {
        const char* file;
        // 0 asks for exactly the same double. Cutting off after the sixth decimal loses less than
        // 1e-6, so 1.5e-6 leaves a little room for rounding.
        double tolerance;  // the log keeps millionths of a degree, truncated
        std::vector<double> times;
    };
    // 55.597 m at 8.33 m/s is 6.67 s.
    const double leg1 = 55.597 / (30 / 3.6);
    const Kind kinds[] = {
        {"list.toml", 0, {}},          {"v10.toml", 0, {}},
        {"v11.toml", 0, {0, 2.5, 11}}, {"furuno.toml", 1.5e-6, {0, 1, 2}},
        {"connor.toml", 1.5e-6, {}},
    };
    // Holds a copy of the list's record, because each read in the loop below writes over *out.
    std::unique_ptr<Scenario> list = std::make_unique<Scenario>();
    std::string error;
    ASSERT_TRUE(read("list.toml", error)) << error;
    *list = *out;
    EXPECT_NEAR(list->drive[1].time, leg1, 0.01);
    for (const Kind& k : kinds) {
        ASSERT_TRUE(read(k.file, error)) << k.file << ": " << error;
        ASSERT_EQ(out->driveCount, 3) << k.file;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(out->drive[i].latitude, kLat[i], k.tolerance) << k.file << " " << i;
            EXPECT_NEAR(out->drive[i].longitude, kLon[i], k.tolerance) << k.file << " " << i;
            // Without times of its own a drive keeps the speed: the list's times.
            const double want = k.times.empty() ? list->drive[i].time : k.times[i];
            EXPECT_NEAR(out->drive[i].time, want, 0.01) << k.file << " " << i;
        }
    }
}

TEST_F(ScenarioFileTest, ReadingALogLeavesTheInstrumentsFixAsItWas) {
    // These three values differ from what the log holds: 123 is no latitude at all, and the log's
    // hour is 8. A reader that left its own fix in the device would show up in the checks below.
    device.settings.gpsModule = 1;
    device.detector.fix.latitude = 123;
    device.detector.lastFix.clock.hour = 7;
    write("furuno.nmea", "$GNRMC,080509.000,A,2956.4000,N,09003.7800,W,000.0,0.0,020326,,,A*6A\n");
    write("f.toml", "[drive]\nnmea = \"furuno.nmea\"\n");
    std::string error;
    ASSERT_TRUE(read("f.toml", error)) << error;
    // One sentence with a fix is enough: a drive may consist of a single point.
    EXPECT_EQ(out->driveCount, 1);
    EXPECT_EQ(device.settings.gpsModule, 1);
    EXPECT_EQ(device.detector.fix.latitude, 123);
    EXPECT_EQ(device.detector.lastFix.clock.hour, 7);
}

TEST(GpxTime, ReadsTheFormsGpxWrites) {
    struct Case {
        const char* text;
        bool ok;
        double seconds;
    };
    // The good forms name the same second, apart from the quarter: 10:05:09 at +02:00 and 03:35:09
    // at -04:30 are both 08:05:09 UTC. Blanks around the text are allowed. Refused are a time
    // without a zone, 30 February, a decimal point without digits, an offset with a one-digit
    // hour, and empty text.
    const Case cases[] = {
        {"2026-03-02T08:05:09Z", true, 1772438709},
        {" 2026-03-02T08:05:09.25Z\n", true, 1772438709.25},
        {"2026-03-02T10:05:09+02:00", true, 1772438709},
        {"2026-03-02T03:35:09-04:30", true, 1772438709},
        {"2026-03-02T08:05:09", false, 0},
        {"2026-02-30T08:05:09Z", false, 0},
        {"2026-03-02T08:05:09.Z", false, 0},
        {"2026-03-02T08:05:09+2:00", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        double s = 0;
        EXPECT_EQ(parseGpxTime(c.text, s), c.ok) << c.text;
        // After a refusal the content of s is left open, so it is compared only for the good
        // forms.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(s, c.seconds) << c.text;
        }
    }
}

}  // namespace
