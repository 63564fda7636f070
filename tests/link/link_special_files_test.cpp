// Pipes in the store that a PC names: they read as files that cannot be opened, and the link
// never waits on one. The exchange runs in a child process under an alarm, so a hang ends
// as a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "link/link_protocol.h"
#include "link_peer.h"

namespace {

using LinkSpecialFilesTest = LinkTest;

TEST_F(LinkSpecialFilesTest, PipesNamedByThePcReadAsFilesThatCannotBeOpened) {
    std::filesystem::create_directories("serv");
    std::filesystem::create_directories("trace");
    ASSERT_EQ(mkfifo("serv/pipe", 0644), 0);
    ASSERT_EQ(mkfifo("trace/pipe.bmp", 0644), 0);
    const auto readBoth = [this] {
        alarm(20);
        Peer pc(port);
        const bool small =
            pc.exchange(pathRequest(LinkReadSmallFile, "serv/pipe"), 2) == Bytes{0, 0};
        pc.send(pathRequest(LinkReadTrace, "trace/pipe.bmp"));
        pc.send(request(LinkContinue));
        const bool trace = pc.nothingBeforeHello();
        std::_Exit(small && trace ? 0 : 1);
    };
    EXPECT_EXIT(readBoth(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
