// The instrument switched on with the default file store, on its settings list; keys go in
// as clicks do, and a shut-down with "Yes" writes the settings file the tests read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "instrument/events.h"
#include "runtime/device_state.h"
#include "runtime/settings_block.h"

class SettingsTest : public DeviceTest {
protected:
    static constexpr uint32_t kWhite = 0xFBFBFB;
    static constexpr uint32_t kCursorBlue = 0x8B2B2B;

    void SetUp() override {
        DeviceTest::SetUp();
        copyDefaultStore();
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
        return settingsFromFile(readFile("serv/settings"));
    }

    // Index of the highlighted row of a list with rows of 20 from `top`, or -1.
    int highlightedRow(int x, int top, int rows) const {
        for (int r = 0; r < rows; ++r) {
            if (indexAt(x, top - 20 * r - 10) == 8) return r;
        }
        return -1;
    }
    // Types `text` on the open entry: digits and "." (KeySpace) on the keypad, letters and
    // "&.-/" through the grid when `grid` is set.
    void type(const std::string& text, bool grid = false) {
        static const std::string kCells = "abcdefghijklmnopqrstuvwxyz&.-/";
        for (char c : text) {
            if (c >= '0' && c <= '9') {
                hostKey(static_cast<KeyCode>(c - '0'));
                continue;
            }
            const size_t cell = kCells.find(c);
            if (!grid || cell == std::string::npos) {
                hostKey(KeySpace);
                continue;
            }
            const int at = device.settingsPages.entry.gridCursor;
            const int row = static_cast<int>(cell) / 5 - at / 5;
            const int column = static_cast<int>(cell) % 5 - at % 5;
            for (int i = 0; i < (row < 0 ? -row : row); ++i) hostKey(row < 0 ? KeyUp : KeyDown);
            for (int i = 0; i < (column < 0 ? -column : column); ++i) {
                hostKey(column < 0 ? KeyLeft : KeyRight);
            }
            hostKey(KeyOk);
        }
    }

    // The index plane of the rows y0..y1, for comparing what two states draw.
    std::vector<uint8_t> rows(int y0, int y1) const {
        std::vector<uint8_t> out;
        for (int y = y0; y <= y1; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) out.push_back(indexAt(x, y));
        }
        return out;
    }

    void setEntryTextForTest(const char* text) {
        std::snprintf(device.settingsPages.entry.entryText, kEntryTextSize, "%s", text);
    }

    std::string entryText() const { return device.settingsPages.entry.entryText; }
};
