// make_filestore run over a store an older build generated: what it no longer makes is gone,
// so a reused build folder holds the same files as a fresh one, and the map tiles another
// generator writes into map/ stay.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every file and folder under `top`, named from it, outside map/.
std::set<std::string> contents(const fs::path& top) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        const std::string name = fs::relative(entry.path(), top).string();
        if (name != "map" && name.rfind("map/", 0) != 0) names.insert(name);
    }
    return names;
}

TEST(StoreGeneratorTest, AStoreGeneratedOverAnOlderOneHoldsWhatAFreshOneDoes) {
    const fs::path store = fs::path(LUMETRA_HOST_SCRATCH) /
                           ("store-generator-" + std::to_string(getpid()));
    fs::remove_all(store);
    // An older build's store: a menu picture since dropped, a list and a folder no longer
    // made, and the map tiles, which are not this generator's.
    for (const char* name : {"bmp/menu_about.bmp", "serv/list_old", "old/inside/file",
                             "map/Demo_area.inf", "map/0/0.bmp"}) {
        fs::create_directories((store / name).parent_path());
        std::ofstream(store / name) << "old";
    }
    const std::string command = std::string("'") + LUMETRA_MAKE_FILESTORE_PATH + "' '" +
                                LUMETRA_SOURCE_DATA + "' '" + store.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    EXPECT_EQ(contents(store), contents(LUMETRA_DEFAULT_STORE))
        << "the reused store differs from the one the build generated";
    EXPECT_FALSE(fs::exists(store / "bmp/menu_about.bmp"));
    EXPECT_FALSE(fs::exists(store / "old"));
    EXPECT_TRUE(fs::exists(store / "map/Demo_area.inf")) << "make_map_tiles' files stay";
    EXPECT_TRUE(fs::exists(store / "map/0/0.bmp")) << "make_map_tiles' files stay";
    if (!::testing::Test::HasFailure()) fs::remove_all(store);
}

}  // namespace
