/*
 * Checks how listDirectory fills dirList and dirCount from a folder and a wildcard pattern, and
 * how loadMapNames builds mapNames from the map folder. The return value tells what was listed: 1
 * for files, 0 for subfolders, which take the files' place as soon as one matches the pattern.
 * Names are mostly compared as sets, because no listing order is promised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "runtime/device_state.h"
#include "storage/directory_list.h"
#include "support/device_fixture.h"

namespace fs = std::filesystem;

namespace {

class DirectoryListTest : public DeviceTest {
protected:
    void touch(const std::string& path) { writeFile(path, {1}); }

    std::set<std::string> listed() const {
        std::set<std::string> names;
        for (int32_t i = 0; i < device.files.dirCount; ++i) names.insert(device.files.dirList[i]);
        return names;
    }
};

}  // namespace

TEST_F(DirectoryListTest, FilesMatchingThePattern) {
    // Letter case is ignored, but the pattern must cover the whole name: "e.bmp.txt" ends
    // differently and "bmp" has no dot.
    for (const char* name : {"a.bmp", "B.BMP", "c.Bmp", "d.inf", "e.bmp.txt", "bmp"}) {
        touch(std::string("trace/") + name);
    }
    EXPECT_EQ(listDirectory("trace/", "*.bmp"), 1);
    EXPECT_EQ(listed(), (std::set<std::string>{"a.bmp", "B.BMP", "c.Bmp"}));
    EXPECT_EQ(listDirectory("trace/", "*"), 1);
    EXPECT_EQ(device.files.dirCount, 6);
}

TEST_F(DirectoryListTest, ASubdirectorySwitchesToSubdirectories) {
    touch("trace/one.bmp");
    touch("trace/two.bmp");
    fs::create_directories("trace/folder");
    EXPECT_EQ(listDirectory("trace/", "*"), 0);
    EXPECT_EQ(listed(), (std::set<std::string>{"folder"}));
}

TEST_F(DirectoryListTest, PatternAppliesToSubdirectoriesToo) {
    touch("trace/one.bmp");
    fs::create_directories("trace/folder");
    fs::create_directories("trace/old.bmp");
    // The folders are there but neither matches *.inf, so the result stays 1 with an empty list.
    // With *.bmp the folder old.bmp matches and displaces one.bmp.
    EXPECT_EQ(listDirectory("trace/", "*.inf"), 1);
    EXPECT_EQ(device.files.dirCount, 0);
    EXPECT_EQ(listDirectory("trace/", "*.bmp"), 0);
    EXPECT_EQ(listed(), (std::set<std::string>{"old.bmp"}));
}

TEST_F(DirectoryListTest, AtMost255Entries) {
    fs::create_directories("many");
    std::set<std::string> all;
    for (int i = 0; i < 300; ++i) {
        std::string name = std::to_string(i) + ". trace.bmp";
        touch("many/" + name);
        all.insert(name);
    }
    EXPECT_EQ(listDirectory("many/", "*.bmp"), 1);
    ASSERT_EQ(device.files.dirCount, 255);
    std::set<std::string> names = listed();
    EXPECT_EQ(names.size(), 255u);  // no name twice
    // Which 255 of the 300 files are kept is left open; each must only be a real name.
    EXPECT_TRUE(std::includes(all.begin(), all.end(), names.begin(), names.end()));
}

TEST_F(DirectoryListTest, LongNamesAreCutTo31Characters) {
    // The pattern is matched against the full 44 characters; the stored name then loses its
    // extension.
    const std::string longName = std::string(40, 'L') + ".bmp";
    touch("t/" + longName);
    ASSERT_EQ(listDirectory("t/", "*.bmp"), 1);
    ASSERT_EQ(device.files.dirCount, 1);
    EXPECT_EQ(std::string(device.files.dirList[0]), longName.substr(0, 31));
}

TEST_F(DirectoryListTest, MissingFolderListsNothing) {
    // A stale count, to show that a missing folder clears it.
    device.files.dirCount = 9;
    EXPECT_EQ(listDirectory("trace/Leakage detector/", "*.bmp"), 1);
    EXPECT_EQ(device.files.dirCount, 0);
}

TEST_F(DirectoryListTest, SymbolicLinkToAFolderCountsAsAFolder) {
    touch("t/a.bmp");
    fs::create_directories("elsewhere");
    fs::create_directory_symlink(fs::absolute("elsewhere"), "t/linked");
    // A link without a target is not a folder, so it must stay out of the list.
    fs::create_symlink("missing-target", "t/dangling");
    EXPECT_EQ(listDirectory("t/", "*"), 0);
    EXPECT_EQ(listed(), (std::set<std::string>{"linked"}));
}

TEST_F(DirectoryListTest, MapNamesAreTheBaseNamesOfInfFiles) {
    touch("map/Springfield.inf");
    // The base name ends at the first dot, not the last: "Shelbyville.v2.INF" becomes
    // "Shelbyville".
    touch("map/Shelbyville.v2.INF");
    touch("map/12345.map");
    touch("map/" + std::string(35, 'M') + ".inf");
    fs::create_directories("map/1234");  // a 100 km block folder: not a map name
    loadMapNames();
    const FileState& f = device.files;
    ASSERT_EQ(f.mapCount, 3);
    std::set<std::string> names;
    for (int32_t i = 0; i < f.mapCount; ++i) names.insert(f.mapNames[i]);
    EXPECT_EQ(names, (std::set<std::string>{"Springfield", "Shelbyville", std::string(31, 'M')}));
}
