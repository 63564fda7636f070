// The store checksum a recording's header carries: the same number for the same store in every
// version, and a walk that a PC's folder tree cannot bring down.
#include "host/store_checksum.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

class StoreChecksumTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(LUMETRA_HOST_SCRATCH) /
              (std::string("Checksum-") + info->name() + "-" + std::to_string(getpid()));
        removeChain(dir);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (HasFailure()) return;
        removeChain(dir);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string sumOf(const fs::path& store) {
        uint64_t sum = 0;
        std::string error;
        EXPECT_TRUE(storeChecksum(store.string(), {}, sum, error)) << error;
        return checksumText(sum);
    }

    // `levels` folders named "x", each inside the one before, under dir/chain, as a PC makes
    // them one make-directory at a time; far deeper than a path the system takes in one piece.
    void makeChain(int levels) {
        int at = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(at, 0);
        ASSERT_EQ(mkdirat(at, "chain", 0777), 0);
        int next = openat(at, "chain", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(at);
        at = next;
        for (int i = 0; i < levels && at >= 0; ++i) {
            ASSERT_EQ(mkdirat(at, "x", 0777), 0) << "level " << i;
            next = openat(at, "x", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(at);
            at = next;
        }
        ASSERT_GE(at, 0);
        close(at);
    }

    // Takes dir/chain apart from the top: its second level moves up in place of the first
    // until nothing is left, so no path ever grows long.
    void removeChain(const fs::path& top) {
        const int at = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (at < 0) return;
        for (;;) {
            const int chain = openat(at, "chain", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (chain < 0) break;
            const bool deeper = renameat(chain, "x", at, "chain.up") == 0;
            close(chain);
            if (unlinkat(at, "chain", AT_REMOVEDIR) != 0) break;
            if (!deeper || renameat(at, "chain.up", at, "chain") != 0) break;
        }
        close(at);
    }

    fs::path dir;
};

// The numbers below were taken from the store checksum as recordings carry it: a replay
// compares them with the ones in recordings made before, so they never change.
TEST_F(StoreChecksumTest, AnOrdinaryStoreSumsAsRecordingsAlreadyCarryIt) {
    const fs::path store = dir / "store";
    fs::create_directories(store / "serv");
    fs::create_directories(store / "trace" / "Leakage detector");
    fs::create_directories(store / "trace" / "Spectrum scanner");
    fs::create_directories(store / "map" / "N5" / "E3");
    std::string settings;
    for (int i = 0; i < 200; ++i) settings += static_cast<char>(i * 7);
    std::ofstream(store / "serv" / "settings", std::ios::binary) << settings;
    std::ofstream(store / "serv" / "list_targets") << "x";
    fs::create_symlink("settings", store / "serv" / "alias");
    std::ofstream(store / "trace" / "Spectrum scanner" / "0. 02.03.2026 08-05-09.bmp") << "bm";
    std::ofstream(store / "map" / "N5" / "E3" / "tile.map") << "tile";
    std::ofstream(store / "empty");
    ASSERT_EQ(mkfifo((store / "pipe").c_str(), 0600), 0);
    // Each folder's names in byte order, a folder's contents right after its name: "a",
    // "a/z", "a b", "a.b", never the order of whole paths.
    fs::create_directories(store / "a");
    std::ofstream(store / "a" / "z") << "z";
    std::ofstream(store / "a b") << "1";
    std::ofstream(store / "a.b") << "2";
    EXPECT_EQ(sumOf(store), "b6653eda9b696e4d");

    // Sixteen folders deep, a file at the bottom, still counts in full.
    fs::path deep = store / "deep";
    for (int i = 1; i < 16; ++i) deep /= std::to_string(i);
    fs::create_directories(deep);
    std::ofstream(deep / "file") << "bottom";
    EXPECT_EQ(sumOf(store), "a75e048d8f7eb693");
}

// A PC can make folders one inside the other as deep as it likes; the walk enters sixteen
// levels below the store and counts the folders beneath by their names alone.
TEST_F(StoreChecksumTest, AFolderTreeOfAnyDepthSumsAndOnlyItsFirstSixteenLevelsCount) {
    const fs::path store = dir;
    makeChain(15);  // chain/x/.../x: 16 levels
    const std::string sixteen = sumOf(store);
    removeChain(dir);
    makeChain(16);  // a seventeenth level, named inside the sixteenth
    const std::string seventeen = sumOf(store);
    EXPECT_NE(seventeen, sixteen) << "the name of a folder sixteen levels down counts";
    removeChain(dir);

    makeChain(3000);
    EXPECT_EQ(sumOf(store), seventeen) << "what lies below the sixteenth level is left out";
    removeChain(dir);
    EXPECT_FALSE(fs::exists(dir / "chain"));
}

// The headless shell replays a recording there: the header's store check and the power-on
// walk the tree and come back.
TEST_F(StoreChecksumTest, ARecordingReplaysOnAStoreWithAFolderTreeOfAnyDepth) {
    makeChain(3000);
    std::ofstream(dir / "replay.txt")
        << "# lumetra recording: version 1.0, clock 2026-03-02T08:05:09Z, store 0123456789abcdef\n"
           "key KeyPower\nwait 1500\nshot menu.ppm\n";
    const std::string command = std::string("'") + LUMETRA_HEADLESS_PATH + "' --dir '" +
                                dir.string() + "' --link-port 0 --clock 2026-03-02T08:05:09Z" +
                                " --script '" + (dir / "replay.txt").string() + "' 2>'" +
                                (dir / "errors.txt").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fs::file_size(dir / "menu.ppm"), 15u + 240 * 320 * 3);
    std::ifstream errors(dir / "errors.txt");
    const std::string said((std::istreambuf_iterator<char>(errors)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("this store differs from the one the recording started from"),
              std::string::npos)
        << said;
}

}  // namespace
