// Paths from the PC stay inside the file store: a refused path is handled as a file that
// cannot be opened, and nothing outside the store is read, written, made or deleted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "link/link_protocol.h"
#include "link_peer.h"
#include "runtime/device_state.h"

namespace fs = std::filesystem;

namespace {

class LinkPathsTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // The store is a folder inside the scratch folder; "outside" lies beside it.
        outside = scratch / "outside";
        fs::create_directories(outside);
        fs::create_directories(scratch / "store/trace");
        fs::current_path(scratch / "store");
        writeFile("outside/secret", {'s', 'e', 'c', 'r', 'e', 't'});
        writeFile("store/trace/inside.bmp", {'i', 'n'});
        fs::create_directory_symlink(outside, "trace/out");
        fs::create_symlink(outside / "secret", "trace/secret_link");
        fs::create_symlink(outside / "not_yet", "trace/dangling");
        fs::create_directory_symlink(scratch / "store/trace", "traces");
    }

    // Everything outside the store as it was: the one file, unchanged, and nothing else.
    void expectOutsideUntouched() {
        EXPECT_EQ(readFile("outside/secret"), (Bytes{'s', 'e', 'c', 'r', 'e', 't'}));
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator{}), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(scratch), fs::directory_iterator{}), 2);
    }

    fs::path outside;
};

// Each names something outside the store, or is malformed.
const char* const kRefused[] = {
    "../outside/secret",
    "..\\outside\\secret",
    "trace/../../outside/secret",
    "trace\\..\\..\\outside\\x",
    "..",
    "trace/out/secret",
    "trace/out/new",
    "trace/secret_link",
    "trace/dangling",
};

TEST_F(LinkPathsTest, RefusedPathsGetTheRepliesOfAFileThatCannotBeOpened) {
    const std::string absolute = (outside / "secret").string();
    std::vector<std::string> paths(std::begin(kRefused), std::end(kRefused));
    paths.push_back(absolute);
    paths.push_back((outside / "made").string());
    Peer pc(port);
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        const Bytes payload = pathBytes(p);
        const auto n = static_cast<uint8_t>(payload.size());
        EXPECT_EQ(pc.exchange(pathRequest(LinkListDirectory, p + "/"), 5), (Bytes{0, 0, 1, 0, 0}));
        EXPECT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, p), 2), (Bytes{0, 0}));
        EXPECT_EQ(pc.exchange(pathRequest(LinkDeleteFile, p), 4), (Bytes{165, 0, 0, n}));
        EXPECT_EQ(pc.exchange(pathRequest(LinkMakeDirectory, p), 4), sumReply(166, payload));
        pc.send(pathRequest(LinkReadTrace, p));
        pc.send(request(LinkContinue));
        EXPECT_TRUE(pc.nothingBeforeHello());
        pc.send(pathRequest(LinkWriteFile, p, 1));
        pc.send(pathRequest(LinkWriteFile, p));
        pc.send(request(LinkContinue, {1, 2, 3}, 1));
        EXPECT_TRUE(pc.nothingBeforeHello());
        expectOutsideUntouched();
    }
}

TEST_F(LinkPathsTest, APathWithoutItsTerminatingZeroIsRefused) {
    Peer pc(port);
    const std::string name = "trace/inside.bmp";
    const Bytes unterminated(name.begin(), name.end());
    EXPECT_EQ(pc.exchange(request(LinkReadSmallFile, unterminated), 2), (Bytes{0, 0}));
    EXPECT_EQ(pc.exchange(request(LinkDeleteFile, unterminated), 4),
              (Bytes{165, 0, 0, static_cast<uint8_t>(name.size())}));
    EXPECT_TRUE(fs::exists("trace/inside.bmp"));
    // An empty payload names nothing either, even though an earlier path is still buffered.
    EXPECT_EQ(pc.exchange(request(LinkReadSmallFile), 2), (Bytes{0, 0}));
}

TEST_F(LinkPathsTest, LinksThatStayInsideTheStoreWork) {
    Peer pc(port);
    EXPECT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, "traces/inside.bmp"), 4),
              (Bytes{0, 2, 'i', 'n'}));
    EXPECT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, "./trace/./inside.bmp"), 4),
              (Bytes{0, 2, 'i', 'n'}));
    // Writing through a link to a file inside the store writes that file.
    fs::create_symlink("inside.bmp", "trace/alias.bmp");
    ASSERT_EQ(pc.exchange(pathRequest(LinkWriteFile, "trace/alias.bmp"), 4).size(), 4u);
    EXPECT_EQ(pc.exchange(request(LinkContinue, {'n', 'e', 'w'}, 1), 4),
              sumReply(163, {'n', 'e', 'w'}));
    EXPECT_TRUE(fs::is_symlink("trace/alias.bmp"));
    EXPECT_EQ(readFile("store/trace/inside.bmp"), (Bytes{'n', 'e', 'w'}));
    // The store's own top lists as "" or "./".
    const Bytes top = pc.exchange(pathRequest(LinkListDirectory, ""), 5);
    EXPECT_EQ(top[1], 2);  // trace and traces
    EXPECT_EQ(top[2], 0);
    expectOutsideUntouched();
}

// The lock file by which the shell holds the working directory is no file of the store,
// however a path reaches it: deleted or replaced, it would let a second instrument in.
TEST_F(LinkPathsTest, TheWorkingDirectorysLockFileIsOutOfReach) {
    writeFile("store/.lumetra-lock", {'4', '2', '\n'});
    fs::create_directory_symlink(scratch / "store", "trace/top");
    fs::create_symlink("../.lumetra-lock", "trace/lock");
    const auto lockFile = fs::status(".lumetra-lock");
    const char* const paths[] = {".lumetra-lock", "./.lumetra-lock", ".//.lumetra-lock",
                                 ".\\.lumetra-lock", "trace/top/.lumetra-lock", "trace/lock"};
    Peer pc(port);
    for (const std::string p : paths) {
        SCOPED_TRACE(p);
        const Bytes payload = pathBytes(p);
        const auto n = static_cast<uint8_t>(payload.size());
        EXPECT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, p), 2), (Bytes{0, 0}));
        EXPECT_EQ(pc.exchange(pathRequest(LinkDeleteFile, p), 4), (Bytes{165, 0, 0, n}));
        pc.send(pathRequest(LinkReadTrace, p));
        EXPECT_TRUE(pc.nothingBeforeHello());
        pc.send(pathRequest(LinkWriteFile, p));
        pc.send(request(LinkContinue, {'x'}, 1));
        EXPECT_TRUE(pc.nothingBeforeHello());
        pc.send(pathRequest(LinkWriteFile, p, 1));
        EXPECT_TRUE(pc.nothingBeforeHello());
        EXPECT_EQ(readFile("store/.lumetra-lock"), (Bytes{'4', '2', '\n'}));
        EXPECT_TRUE(fs::equivalent(".lumetra-lock", "trace/top/.lumetra-lock"));
    }
    EXPECT_EQ(fs::status(".lumetra-lock").permissions(), lockFile.permissions());
    // Listings pass over it: the top's files that begin ".lumetra" are none.
    EXPECT_EQ(pc.exchange(pathRequest(LinkListDirectory, ".lumetra"), 5), (Bytes{0, 0, 1, 0, 0}));
    EXPECT_EQ(pc.exchange(pathRequest(LinkListDirectory, "trace/top/.lu"), 5),
              (Bytes{0, 0, 1, 0, 0}));
    // Another file of that name deeper in the store is an ordinary file.
    writeFile("store/trace/.lumetra-lock", {'7'});
    EXPECT_EQ(pc.exchange(pathRequest(LinkReadSmallFile, "trace/.lumetra-lock"), 3),
              (Bytes{0, 1, '7'}));
    expectOutsideUntouched();
}

// Random paths built from dangerous pieces never reach outside the store.
TEST_F(LinkPathsTest, RandomPathsNeverLeaveTheStore) {
    const char* const pieces[] = {"..", ".",        "trace",       "out",    "secret", "x",
                                  "",   "dangling", "secret_link", "traces", "..."};
    std::mt19937 random(1234);
    Peer pc(port);
    for (int i = 0; i < 300; ++i) {
        std::string p;
        const int parts = 1 + static_cast<int>(random() % 5);
        for (int k = 0; k < parts; ++k) {
            if (k > 0 || random() % 4 == 0) p += random() % 2 ? "/" : "\\";
            p += pieces[random() % std::size(pieces)];
        }
        SCOPED_TRACE(p);
        ASSERT_EQ(pc.exchange(pathRequest(LinkMakeDirectory, p), 4).size(), 4u);
        ASSERT_EQ(pc.exchange(pathRequest(LinkDeleteFile, p), 4).size(), 4u);
        // A write inside the store answers 167 before the hello; one refused answers nothing.
        pc.send(pathRequest(LinkWriteFile, p, 1));
        Bytes reply = pc.exchange(request(LinkHello), 4);
        if (!reply.empty() && reply[0] == LinkWriteFile) reply = pc.take(4);
        ASSERT_EQ(reply, (Bytes{160, 0, 0, 2}));
    }
    expectOutsideUntouched();
}

}  // namespace
