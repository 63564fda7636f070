// The desktop entry the menu shows: valid by the desktop's own checker, and starting the
// command and showing the icon the install provides.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "packaging_fixture.h"

namespace fs = std::filesystem;

namespace {

// The entry is read from the source tree, so these tests need no install step.
const fs::path kEntry = fs::path(LUMETRA_SOURCE_DIR) / "packaging/lumetra.desktop";

class DesktopEntryTest : public PackagingTest {};

TEST_F(DesktopEntryTest, PassesDesktopFileValidateWithoutAHint) {
    if (!findOnPath("desktop-file-validate")) {
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package "
                        "desktop-file-utils): the entry is not validated";
    }
    const Ran checked = runProgram({"desktop-file-validate", kEntry.string()}, scratch);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    // The validator can print hints and still exit with 0, so both output streams must be empty as
    // well.
    EXPECT_EQ(checked.out + checked.err, "");
}

TEST_F(DesktopEntryTest, StartsTheWindowWithTheInstalledIcon) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(readText(kEntry));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "[Desktop Entry]");
    // Each line is split at its first equals sign, so a value may contain further ones. Lines
    // without one are skipped, and a repeated key keeps its last value. Group headers after the
    // first line are not told apart.
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // Looking up a missing key yields an empty string, so an absent entry shows up as a failed
    // comparison and does not throw.
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Lumetra");
    EXPECT_FALSE(keys["Comment"].empty());
    EXPECT_FALSE(keys["Categories"].empty());
    EXPECT_EQ(keys["Terminal"], "false");
    // The window with no folder named, so it seeds the user's data folder.
    EXPECT_EQ(keys["Exec"], fs::path(LUMETRA_WINDOW_PATH).filename().string());
    EXPECT_EQ(keys["StartupWMClass"], keys["Exec"]) << "SDL names the window after the program";
    // Icon holds a bare name without folder or extension, which the desktop looks up in the theme
    // by size. A size of 48 would be sought under 48x48/apps, with ".png" added to the name.
    for (const int size : kIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_TRUE(fs::exists(fs::path(LUMETRA_BUILD_DIR) / "icons/hicolor" / name / "apps" /
                               (keys["Icon"] + ".png")))
            << "no " << name << " icon named " << keys["Icon"];
    }
}

}  // namespace
