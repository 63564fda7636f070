// Long runs of random keys over every settings page: whatever is pressed, the lists' counts
// and indices stay inside the lists and the entry text stays terminated.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#include "settings_fixture.h"

namespace {

using RandomKeysTest = SettingsTest;

TEST_F(RandomKeysTest, CountsIndicesAndTextsStayInBounds) {
    switchOn();
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> pick(0, kKeyCount - 1);
    std::set<int> visited;  // page x 10 + sub-page
    for (int step = 0; step < 6000; ++step) {
        KeyCode key = static_cast<KeyCode>(pick(random));
        if (key == KeyPower) key = KeyOk;  // the shut-down question would end the run
        // Off the Settings group, back to it.
        if (device.ScreenGroup != 2 && device.fkeyMenuEnabled == 1) key = KeyF3;
        hostKey(key);
        const FileState& f = device.files;
        ASSERT_GE(f.profileCount, 0);
        ASSERT_LE(f.profileCount, kMaxProfiles);
        ASSERT_GE(f.serverCount, 0);
        ASSERT_LE(f.serverCount, kMaxServers);
        if (f.profileCount > 0) {
            ASSERT_LT(device.settings.profileIndex, f.profileCount);
        }
        if (f.serverCount > 0) {
            ASSERT_LT(device.settings.serverIndex, f.serverCount);
        }
        const uint8_t sub = device.settingsPage == 1   ? device.generalSubPage
                            : device.settingsPage == 2 ? device.connectionsSubPage
                            : device.settingsPage == 5 ? device.calibrationSubPage
                                                       : 0;
        visited.insert(device.settingsPage * 10 + sub);
        ASSERT_LT(strnlen(device.settingsPages.entry.entryText, kEntryTextSize), size_t{64});
        ASSERT_LT(device.settingsPages.entry.gridCursor, 30);
        ASSERT_LE(device.settingsPage, 6);
        ASSERT_LT(device.settings.pilotLevelDb[0], -19);
        ASSERT_GT(device.settings.pilotLevelDb[0], -36);
        for (float n : device.settings.calibrationN) {
            ASSERT_GE(n, 0.1f);
            ASSERT_LE(n, 5.0f);
        }
    }
    // The walk reached every page and sub-page but the one behind the access code.
    const std::set<int> pages = {0, 10, 11, 12, 20, 21, 22, 30, 40, 50, 51, 60};
    for (int p : pages) EXPECT_TRUE(visited.count(p)) << p;
}

}  // namespace
