#include "storage/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "byte_builder.h"
#include "runtime/settings_block.h"
#include "support/device_fixture.h"

namespace fs = std::filesystem;

namespace {

// The record in its file form, so that one comparison covers all 200 bytes and not just the fields
// a test names.
std::vector<uint8_t> encodedRecord() {
    uint8_t b[kSettingsSize];
    encodeSettings(device.settings, b);
    return {b, b + kSettingsSize};
}

// Names in `folder` other than `keep`: a failed or finished write leaves no temporary file.
std::vector<std::string> strayFiles(const fs::path& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename() != keep) names.push_back(e.path().filename().string());
    }
    return names;
}

}  // namespace

using SettingsFileTest = DeviceTest;

// A result of 0 comes with an untouched record: the reader puts in no defaults of its own.
TEST_F(SettingsFileTest, MissingFileKeepsTheRecord) {
    device.settings.volume = 3;
    device.settings.traceCounter = 12;
    EXPECT_EQ(readSettings(), 0);
    EXPECT_EQ(device.settings.volume, 3);
    EXPECT_EQ(device.settings.traceCounter, 12);
}

TEST_F(SettingsFileTest, FullFileReplacesTheRecord) {
    Bytes b;
    // 0x01 everywhere after the server index, but a clock offset within the day that reading
    // keeps (0x0101 hours would be held at 23).
    b.i32(41).fill(2, 0xAA).u8(5).fill(41, 0x01).i16(-7).fill(kSettingsSize - 50, 0x01);
    writeFile("serv/settings", b.v);
    EXPECT_EQ(readSettings(), 1);
    EXPECT_EQ(encodedRecord(), b.v);
    EXPECT_EQ(device.settings.traceCounter, 41);
    EXPECT_EQ(device.settings.serverIndex, 5);
}

TEST_F(SettingsFileTest, ShortFileReplacesOnlyTheStart) {
    // The counter and server index lie inside the ten file bytes and must change; volume and the
    // carrier lie past them and must keep these values.
    device.settings.traceCounter = 1;
    device.settings.serverIndex = 9;
    device.settings.volume = 3;  // offset 13
    device.settings.ismCarrierKHz = 915000;
    Bytes b;
    b.i32(77).fill(2, 0).u8(4).fill(3, 0);  // 10 bytes: up to and without scanMaxChannel
    writeFile("serv/settings", b.v);
    EXPECT_EQ(readSettings(), 1);
    EXPECT_EQ(device.settings.traceCounter, 77);
    EXPECT_EQ(device.settings.serverIndex, 4);
    EXPECT_EQ(device.settings.volume, 3);
    EXPECT_EQ(device.settings.ismCarrierKHz, 915000);
}

TEST_F(SettingsFileTest, ByteInsideAFieldReplacesOnlyThatByte) {
    // Stored low byte first as 44 33 22 11. The two file bytes replace 44 and 33, giving 99 88 22
    // 11.
    device.settings.traceCounter = 0x11223344;
    writeFile("serv/settings", {0x99, 0x88});
    EXPECT_EQ(readSettings(), 1);
    EXPECT_EQ(device.settings.traceCounter, 0x11228899);
}

TEST_F(SettingsFileTest, LongerFileUsesTheFirst200Bytes) {
    Bytes b;
    b.fill(48, 0x02).i16(2).fill(kSettingsSize - 50, 0x02);  // an offset of 2 hours at 48
    const std::vector<uint8_t> record = b.v;
    b.fill(50, 0x7F);
    writeFile("serv/settings", b.v);
    EXPECT_EQ(readSettings(), 1);
    EXPECT_EQ(encodedRecord(), record);
}

// Unlike a missing file, which gives 0, an empty one gives 1: it opened and simply had no bytes to
// overlay.
TEST_F(SettingsFileTest, EmptyFileCountsAsReadAndChangesNothing) {
    device.settings.volume = 2;
    writeFile("serv/settings", {});
    EXPECT_EQ(readSettings(), 1);
    EXPECT_EQ(device.settings.volume, 2);
}

// Guards a scale, label and levels that disagreed: index 7 topped the scale at 60 dBmV while
// "3.Ref level" read "+20 dBmV". Power-on and the PC link's reload both read this way.
TEST_F(SettingsFileTest, ReferenceLevelIsHeldToItsFourIndices) {
    // Pairs of the byte in the file and the index expected after reading. 3 is the highest value
    // kept; 255 would be -1 if the byte were taken as signed.
    const uint8_t cases[][2] = {{0, 0}, {3, 3}, {4, 3}, {7, 3}, {255, 3}};
    for (const auto& c : cases) {
        std::vector<uint8_t> b(kSettingsSize, 0);
        b[12] = c[0];
        writeFile("serv/settings", b);
        EXPECT_EQ(readSettings(), 1);
        EXPECT_EQ(device.settings.scanRefLevel, c[1]) << int(c[0]);
    }
}

// Guards trace names such as "0. 03.02.2026 32751-05-11.bmp": one day added or taken off
// cannot bring the hour of an offset of 24 hours or more into 0..23.
TEST_F(SettingsFileTest, ClockOffsetIsHeldWithinADay) {
    const int16_t cases[][2] = {{0, 0},     {5, 5},      {23, 23},       {24, 23},    {48, 23},
                                {32767, 23}, {-23, -23}, {-24, -23}, {-32768, -23}};
    for (const auto& c : cases) {
        std::vector<uint8_t> b(kSettingsSize, 0);
        b[48] = static_cast<uint8_t>(c[0] & 0xFF);
        b[49] = static_cast<uint8_t>((c[0] >> 8) & 0xFF);
        writeFile("serv/settings", b);
        EXPECT_EQ(readSettings(), 1);
        EXPECT_EQ(device.settings.clockOffsetHours, c[1]) << c[0];
    }
}

TEST_F(SettingsFileTest, WriteStoresThe200BytesWhole) {
    // The folder must exist first, since writeSettings does not create it.
    fs::create_directories("serv");
    device.settings.traceCounter = 8;
    std::strcpy(device.settings.technicianId, "T-800");
    device.settings.softwareVersion[2] = 8;
    EXPECT_EQ(writeSettings(), 1);
    EXPECT_EQ(readFile("serv/settings"), encodedRecord());
    EXPECT_TRUE(strayFiles("serv", "settings").empty());

    // A second write replaces the first.
    device.settings.traceCounter = 9;
    EXPECT_EQ(writeSettings(), 1);
    EXPECT_EQ(le32(readFile("serv/settings"), 0), 9u);
}

TEST_F(SettingsFileTest, WriteWithoutFolderFails) {
    EXPECT_EQ(writeSettings(), 0);
    EXPECT_FALSE(fs::exists("serv"));
}

TEST_F(SettingsFileTest, FailedWriteLeavesWhatWasThereWhole) {
    // A directory where the file belongs cannot be replaced; it must come out untouched and
    // no temporary file may be left beside it.
    fs::create_directories("serv/settings");
    // Gives the directory some content whose survival can be checked after the failed write.
    writeFile("serv/settings/keep", {1, 2, 3});
    EXPECT_EQ(writeSettings(), 0);
    EXPECT_TRUE(fs::is_directory("serv/settings"));
    EXPECT_EQ(readFile("serv/settings/keep"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(strayFiles("serv", "settings").empty());
}

TEST_F(SettingsFileTest, ReadOfADirectoryFails) {
    fs::create_directories("serv/settings");
    device.settings.volume = 4;
    EXPECT_EQ(readSettings(), 0);
    EXPECT_EQ(device.settings.volume, 4);
}

TEST_F(SettingsFileTest, SavingThroughALinkKeepsTheLinkAndFillsItsTarget) {
    writeFile("keep/settings.bin", std::vector<uint8_t>(kSettingsSize, 0));
    fs::create_directories("serv");
    // A relative link target is resolved from the link's own folder, serv, hence the leading
    // "../".
    fs::create_symlink("../keep/settings.bin", "serv/settings");
    device.settings.volume = 3;
    device.settings.traceCounter = 77;
    ASSERT_EQ(writeSettings(), 1);
    EXPECT_TRUE(fs::is_symlink("serv/settings"));
    EXPECT_EQ(readFile("keep/settings.bin"), encodedRecord());
    // Both folders are searched, because a temporary file could be left beside the link or beside
    // its target.
    EXPECT_EQ(strayFiles("serv", "settings"), std::vector<std::string>{});
    EXPECT_EQ(strayFiles("keep", "settings.bin"), std::vector<std::string>{});
}
