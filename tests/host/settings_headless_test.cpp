// The settings pages worked through the headless shell as a user scripts it, on a copy of the
// default store: what they set is in serv/settings and the list files after "Yes" to the
// shut-down question.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "host/headless/headless_shell.h"
#include "host/headless/script_runner.h"
#include "link/link_socket.h"
#include "runtime/device_state.h"
#include "runtime/platform.h"
#include "runtime/profile_record.h"
#include "runtime/settings_block.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own copy of the default store and makes it the working directory, so a
// relative path such as serv/settings lands in the copy. The working directory, the platform
// pointer, the link and the device state belong to the whole process, so two of these tests cannot
// run at once in one process.
class SettingsHeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("lumetra-settings-" + std::to_string(rd()));
        fs::create_directories(dir);
        fs::copy(LUMETRA_DEFAULT_STORE, dir, fs::copy_options::recursive);
        // Kept before the directory changes, because TearDown must step out of the copy before
        // deleting it.
        previous = fs::current_path();
        fs::current_path(dir);
        resetDeviceState();
        // A power-on listens on a free loopback port, never on the instrument's own.
        chooseLinkAddress(INADDR_LOOPBACK, 0);
    }
    void TearDown() override {
        // The link is stopped and the platform cleared while the copy is still the working
        // directory; only then is the copy removed. The error code keeps a failed removal from
        // throwing out of TearDown.
        stopLink();
        setPlatform(nullptr);
        fs::current_path(previous);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs `script` from power-on to the settings list, then "Yes" to the shut-down question.
    void runOnSettingsList(const std::string& script) {
        HeadlessShell shell(1772438709);  // 2026-03-02T08:05:09Z
        setPlatform(&shell);
        ScriptRunner runner(shell);
        std::string error;
        // `script` starts on the settings list and must end there too: the closing KeyPower and
        // KeyF1 are meant for the shut-down question, and a page left open would receive them
        // instead.
        const std::string whole =
            "key KeyPower\nwait 1500\nkey KeyF3\n" + script + "\nkey KeyPower\nkey KeyF1\n";
        ASSERT_TRUE(runner.run({whole, "", -1}, error)) << error;
        // Checked before the caller reads any file, since the settings are expected on disk only
        // after the shut-down.
        ASSERT_EQ(device.deviceOn, 0);
        // `shell` is local, so the global pointer to it is dropped before it goes out of scope.
        setPlatform(nullptr);
    }

    // A file that cannot be opened gives an empty vector, not an error, so callers check the size
    // before indexing.
    std::vector<uint8_t> read(const char* path) {
        std::ifstream in(dir / path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    SettingsBlock savedSettings() { return settingsFromFile(read("serv/settings")); }

    fs::path dir;
    fs::path previous;
};

TEST_F(SettingsHeadlessTest, GeneralAndSoundSettingsReachTheFile) {
    runOnSettingsList(
        "key Key1; key KeyOk; key Key3; key KeyOk; key KeyDown; key KeyOk\n"
        "key Key1; key KeyOk; key Key3; key KeyOk; key KeyF4; key KeyOk; key KeyExit\n"
        "key Key2; key KeyOk; key Key2; key KeyOk; key KeyF3; key Key4; key Key2; key KeyF1\n"
        "key KeyExit; key KeyExit");
    const SettingsBlock s = savedSettings();
    EXPECT_EQ(s.autostart, 1);
    EXPECT_EQ(s.leakHighLevel, 10);
    // The text is the two digits typed on the last page, Key4 then Key2.
    EXPECT_STREQ(s.technicianId, "42");
}

TEST_F(SettingsHeadlessTest, ConnectionsSettingsAndANewServerReachTheirFiles) {
    runOnSettingsList(
        "key Key2; key KeyOk; key Key3; key KeyOk; key KeyF3; key Key9; key Key1; key Key5;"
        " key Key5; key KeyF1\n"
        "key Key2; key KeyOk; key KeyF2; key Key8; key KeyF1\n"
        "key Key1; key Key0; key KeySpace; key Key2; key KeySpace; key Key3; key KeySpace;"
        " key Key4; key KeyF1\n"
        "key KeyExit");
    const SettingsBlock s = savedSettings();
    // The keys type 9155, with no separator, and the file holds 915500: the last digit counts as
    // tenths of a megahertz.
    EXPECT_EQ(s.ismCarrierKHz, 915500);
    const std::vector<uint8_t> servers = read("serv/list_servers");
    // A four-byte count and at least one 20-byte entry, which makes indexing the last entry below
    // valid.
    ASSERT_GE(servers.size(), 24u);
    const uint32_t n = servers[0];
    // Only the count's first byte is read, enough for a short list. With n = 2 the file is 44
    // bytes and the last entry starts at byte 24.
    ASSERT_EQ(servers.size(), 4 + 20 * n);
    const uint8_t* last = servers.data() + 4 + 20 * (n - 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(last), "8");
    // The name fills the entry's first 16 bytes and the address its last four. KeySpace separates
    // the numbers while typing, so 10, 2, 3 and 4 arrive as one byte each.
    EXPECT_EQ(last[16], 10);
    EXPECT_EQ(last[17], 2);
    EXPECT_EQ(last[18], 3);
    EXPECT_EQ(last[19], 4);
    // The index counts from zero, so this says the server just added at the end is also the
    // selected one.
    EXPECT_EQ(s.serverIndex, n - 1);
}

TEST_F(SettingsHeadlessTest, DetectorMeasurementAndCalibrationReachTheFile) {
    runOnSettingsList(
        "key Key4; key KeyOk; key KeyOk; key KeyDown; key KeyOk; key KeyExit\n"
        "key Key3; key KeyOk; key Key1; key KeyOk; key KeyDown; key KeyOk\n"
        "key Key3; key KeyOk; key Key2; key Key7; key KeyOk; key KeyExit\n"
        "key Key5; key KeyOk; key Key2; key KeyOk; key Key4; key Key6; key Key8; key Key2;"
        " key KeySpace; key KeyOk\n"
        "key Key3; key KeyOk; key Key1; key KeySpace; key Key2; key Key5; key KeyF1;"
        " key KeyExit; key KeyExit");
    const SettingsBlock s = savedSettings();
    EXPECT_EQ(s.tvStandard, 1);
    EXPECT_EQ(s.bandMode[0], 3);  // Pilot/QAM as the file keeps it
    // Typed as 27 without a sign; the stored level is negative.
    EXPECT_EQ(s.pilotLevelDb[0], -27);
    // KeySpace serves as the decimal point here: 1, space, 2, 5 is read as 1.25.
    EXPECT_FLOAT_EQ(s.calibrationN[2], 1.25f);
}

}  // namespace
