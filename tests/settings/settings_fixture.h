// The instrument switched on with the default file store, on its settings list; keys go in
// as clicks do, and a shut-down with "Yes" writes the settings file the tests read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "runtime/device_state.h"
#include "runtime/events.h"
#include "storage/settings_block.h"

class SettingsTest : public DeviceTest {
protected:
    static constexpr uint32_t kWhite = 0xFBFBFB;
    static constexpr uint32_t kCursorBlue = 0x8B2B2B;

    void SetUp() override {
        DeviceTest::SetUp();
        const std::filesystem::path store =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
            "filestore";
        ASSERT_TRUE(std::filesystem::is_directory(store / "serv")) << store;
        std::filesystem::copy(store, scratch, std::filesystem::copy_options::recursive);
    }

    // Power on, wait out the start-up screen and open the Settings group.
    void switchOn() {
        hostKey(KeyPower);
        onTimer(4);
        hostKey(KeyF3);
        ASSERT_EQ(device.ScreenGroup, 2);
        ASSERT_EQ(device.settingsPage, 0);
    }

    void keys(std::initializer_list<KeyCode> codes) {
        for (KeyCode c : codes) hostKey(c);
    }

    // Shut down with "Yes" and read the settings file it wrote.
    SettingsBlock shutDownAndReadSettings() {
        keys({KeyPower, KeyF1});
        EXPECT_EQ(device.deviceOn, 0);
        const std::vector<uint8_t> bytes = readFile("serv/settings");
        SettingsBlock s{};
        EXPECT_EQ(bytes.size(), kSettingsSize);
        if (bytes.size() != kSettingsSize) return s;
        uint8_t raw[kSettingsSize];
        std::copy(bytes.begin(), bytes.end(), raw);
        decodeSettings(raw, s);
        return s;
    }

    // Index of the highlighted row of a list with rows of 20 from `top`, or -1.
    int highlightedRow(int x, int top, int rows) const {
        for (int r = 0; r < rows; ++r) {
            if (indexAt(x, top - 20 * r - 10) == 8) return r;
        }
        return -1;
    }
    std::string entryText() const { return device.settingsPages.entry.entryText; }
};
