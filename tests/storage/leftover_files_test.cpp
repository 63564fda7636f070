// Power-on removes what cut-short writes left behind, and nothing else.
#include "storage/leftover_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "device_fixture.h"
#include "instrument/events.h"

namespace fs = std::filesystem;

namespace {

using LeftoverFilesTest = DeviceTest;

TEST_F(LeftoverFilesTest, PowerOnRemovesLeftoverTemporaryFilesOnly) {
    // In every folder of the store: a PC writes anywhere in it.
    const char* const leftovers[] = {
        "serv/settings.tmp-Ab3dE9",
        "serv/list_servers.tmp-000000",
        "trace/Spectrum scanner/5. 03.02.2026 06-05-09.bmp.tmp-xYz123",
        "settings.tmp-ABCDEF",
        "map/city.inf.tmp-ABCDEF",
        "map/E3N5/a/b/c/d/e/f/g/deep.map.tmp-q1W2e3",
    };
    const char* const kept[] = {
        "serv/settings",
        "serv/settings.tmp-12345",    // five letters
        "serv/settings.tmp-1234567",  // seven
        "serv/settings.tmp-ab_def",
        "serv/settings.TMP-ABCDEF",
        "serv/settings.tmp.ABCDEF",
        "serv/.tmp-ABCDEF",  // no name before it
        "serv/notes.txt",
        "keep/target",
    };
    for (const char* path : leftovers) writeFile(path, {});
    for (const char* path : kept) writeFile(path, {1});
    fs::create_directories("serv/folder.tmp-ABCDEF/inner");
    fs::create_symlink("../keep/target", "serv/link.tmp-ABCDEF");
    // A folder outside the store, linked from inside it, is not walked into.
    const fs::path outside = scratch.string() + "-outside";
    fs::create_directories(outside);
    writeFile("../" + outside.filename().string() + "/beyond.tmp-ABCDEF", {1});
    fs::create_directories("map");
    fs::create_directory_symlink(outside, "map/linked");

    hostKey(KeyPower);
    ASSERT_EQ(device.deviceOn, 1);
    for (const char* path : leftovers) EXPECT_FALSE(fs::exists(path)) << path;
    for (const char* path : kept) EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::is_directory("serv/folder.tmp-ABCDEF/inner"));
    EXPECT_TRUE(fs::is_symlink("serv/link.tmp-ABCDEF"));
    EXPECT_TRUE(fs::exists(outside / "beyond.tmp-ABCDEF"));
    fs::remove_all(outside);
}

TEST_F(LeftoverFilesTest, MissingFoldersAreNoFault) {
    removeLeftoverTemporaryFiles();
    EXPECT_TRUE(fs::is_empty("."));
}

}  // namespace
