// Seeding a working directory from a default store: what is missing is added, what is there
// is never replaced or written through, and a fault in one place does not stop the rest.
#include "host/store_seed.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Every regular file under `dir`, relative, with what it holds.
std::map<std::string, std::string> filesUnder(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), dir).string()] = readText(entry.path());
        }
    }
    return files;
}

class StoreSeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(LUMETRA_HOST_SCRATCH) /
               (std::string("Seed-") + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(root);
        store = root / "store";
        dir = root / "home/.local/share/lumetra";
        writeText(store / "serv/settings", "factory settings");
        writeText(store / "serv/list_servers", "factory servers");
        writeText(store / "bmp/lumetra.bmp", std::string(300000, 'F'));  // several read chunks
        writeText(store / "map/Demo/Demo_area.inf", "");
        fs::create_directories(store / "trace/Leakage detector");
        fs::permissions(store / "serv/settings", fs::perms(0640));
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(root, ec);
    }

    fs::path root;
    fs::path store;
    fs::path dir;
};

TEST_F(StoreSeedTest, AFreshFolderGetsTheWholeStoreAndASecondSeedingAddsNothing) {
    const SeedOutcome first = seedWorkingDirectory(store, dir);
    EXPECT_TRUE(first.ready);
    EXPECT_TRUE(first.faults.empty()) << first.faults.front();
    EXPECT_EQ(first.added, 4);
    EXPECT_EQ(filesUnder(dir), filesUnder(store));
    EXPECT_TRUE(fs::is_directory(dir / "trace/Leakage detector")) << "empty folders come too";
    EXPECT_EQ(modeOf(dir / "serv/settings"), 0640u) << "a file keeps the store's mode";
    // The folders made for the working directory itself are the user's alone.
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(root / "home/.local"), 0700u);

    const SeedOutcome second = seedWorkingDirectory(store, dir);
    EXPECT_TRUE(second.ready);
    EXPECT_TRUE(second.faults.empty());
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(filesUnder(dir), filesUnder(store)) << "no temporary file is left behind";
}

TEST_F(StoreSeedTest, WhatTheUserHasIsKeptInWhateverFormItIs) {
    writeText(dir / "serv/settings", "the user's settings");
    fs::create_directories(dir / "bmp/lumetra.bmp");  // a folder where the store has a file
    // A link that leads nowhere is the user's too: the store's file is not written through it.
    const fs::path outside = root / "outside/list";
    fs::create_directories(outside.parent_path());
    fs::create_symlink(outside, dir / "serv/list_servers");
    // A traces folder kept on another disk through a link is followed.
    fs::create_directories(root / "elsewhere/traces");
    fs::create_symlink(root / "elsewhere/traces", dir / "trace");
    // A file where the store has a folder: that part cannot be seeded, the rest can.
    writeText(dir / "map", "not a folder");

    const SeedOutcome outcome = seedWorkingDirectory(store, dir);
    EXPECT_TRUE(outcome.ready);
    EXPECT_EQ(outcome.added, 0);
    ASSERT_EQ(outcome.faults.size(), 1u);
    EXPECT_EQ(outcome.faults[0], (dir / "map").string() + ": Not a directory");
    EXPECT_EQ(readText(dir / "serv/settings"), "the user's settings");
    EXPECT_TRUE(fs::is_directory(dir / "bmp/lumetra.bmp"));
    EXPECT_TRUE(fs::is_symlink(dir / "serv/list_servers"));
    EXPECT_FALSE(fs::exists(outside)) << "written through a link";
    EXPECT_TRUE(fs::is_directory(root / "elsewhere/traces/Leakage detector"));
    EXPECT_EQ(readText(dir / "map"), "not a folder");
}

TEST_F(StoreSeedTest, MissingFilesAreAddedBesideTheUsersOwn) {
    writeText(dir / "serv/settings", "the user's settings");
    writeText(dir / "trace/Leakage detector/trace_1.bmp", "a saved trace");
    const SeedOutcome outcome = seedWorkingDirectory(store, dir);
    EXPECT_TRUE(outcome.faults.empty());
    EXPECT_EQ(outcome.added, 3);
    EXPECT_EQ(readText(dir / "serv/settings"), "the user's settings");
    EXPECT_EQ(readText(dir / "trace/Leakage detector/trace_1.bmp"), "a saved trace");
    EXPECT_EQ(readText(dir / "serv/list_servers"), "factory servers");
    EXPECT_EQ(readText(dir / "bmp/lumetra.bmp"), std::string(300000, 'F'));
}

TEST_F(StoreSeedTest, NoStoreOrNoPlaceForTheFolderIsNotReady) {
    struct Case {
        fs::path store;
        fs::path dir;
        std::string fault;
    };
    writeText(root / "a file", "");
    const Case cases[] = {
        {root / "no store", dir, (root / "no store").string() + ": No such file or directory"},
        {root / "a file", dir, (root / "a file").string() + ": Not a directory"},
        {store, root / "a file/lumetra", (root / "a file/lumetra").string() + ": Not a directory"},
        {store, "", ": No such file or directory"},
    };
    for (const Case& c : cases) {
        const SeedOutcome outcome = seedWorkingDirectory(c.store, c.dir);
        EXPECT_FALSE(outcome.ready) << c.fault;
        EXPECT_EQ(outcome.added, 0);
        ASSERT_EQ(outcome.faults.size(), 1u) << c.fault;
        EXPECT_EQ(outcome.faults[0], c.fault);
    }
    EXPECT_FALSE(fs::exists(dir)) << "nothing is made without a store";
}

// A working directory inside the store, or the store inside the working directory: seeding
// would copy the store into itself, one level deeper each time. Paths are compared as they
// really are, links followed, and a folder that seeding would make counts where it lands.
TEST_F(StoreSeedTest, AStoreAndAWorkingDirectoryInsideEachOtherAreRefused) {
    fs::create_directory_symlink(store, root / "link-to-store");
    fs::create_directories(root / "work/inner");
    fs::create_directory_symlink(root / "work", root / "link-to-work");
    const std::string inStore = "the working directory lies inside the store ";
    struct Case {
        fs::path store;
        fs::path dir;
        std::string fault;  // "" when the two lie apart
    };
    const Case cases[] = {
        {store, store / "work", inStore + store.string()},
        {store, store / "serv", inStore + store.string()},  // one that is there
        {store / "", store / "a/b/c/", inStore + (store / "").string()},
        {store, root / "missing/../store/work", inStore + store.string()},
        {store, root / "link-to-store/work", inStore + store.string()},
        {root / "link-to-store", store / "./work", inStore + (root / "link-to-store").string()},
        {root / "work/inner", root / "work",
         "the store " + (root / "work/inner").string() + " lies inside the working directory"},
        {root / "link-to-work/inner", root / "link-to-work",
         "the store " + (root / "link-to-work/inner").string() +
             " lies inside the working directory"},
        // Apart: a name that begins as the store's does, the store itself, a sibling.
        {store, root / "store-work", ""},
        {store, store, ""},
        {store, root / "work", ""},
        {store / "serv", store / "trace", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store.string() + " into " + c.dir.string());
        EXPECT_EQ(nestingFault(c.store, c.dir), c.fault);
        if (c.fault.empty()) continue;
        const bool wasThere = fs::exists(c.dir);
        const SeedOutcome outcome = seedWorkingDirectory(c.store, c.dir);
        EXPECT_FALSE(outcome.ready);
        EXPECT_EQ(outcome.added, 0);
        ASSERT_EQ(outcome.faults.size(), 1u);
        EXPECT_EQ(outcome.faults[0], c.dir.string() + ": " + c.fault);
        EXPECT_EQ(fs::exists(c.dir), wasThere) << "nothing is made";
    }
    EXPECT_EQ(filesUnder(store).size(), 4u) << "the store is as it was";
}

}  // namespace
