// The console's sockets in this process: what a turn of serve answers, between two consoles.
// A console that sends many lines at once gets a few answered each turn, and another
// console's line that arrives meanwhile is answered in the next turn, not after all of them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console_client.h"
#include "host/console/console_server.h"

namespace {

TEST(ConsoleServerTest, AConsoleSendingManyLinesLeavesTheOthersTheirTurn) {
    std::vector<std::string> answered;
    ConsoleServer server(
        [&answered](std::string_view line) {
            answered.emplace_back(line);
            return ConsoleServer::Answer{"OK " + std::string(line)};
        },
        nullptr);
    std::string error;
    ASSERT_TRUE(server.listen(0x7F000001, 0, true, error)) << error;
    ConsoleClient busy;
    ConsoleClient other;
    ASSERT_TRUE(busy.connect(server.port()));
    ASSERT_TRUE(other.connect(server.port()));
    // Both taken in; then a hundred lines from one, and once they are all read, one line from
    // the other.
    const auto serveUntil = [&](const auto& done) {
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
             !done() && std::chrono::steady_clock::now() < end;) {
            server.serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    serveUntil([&] { return server.consoles() == 2; });
    ASSERT_EQ(server.consoles(), 2u);
    std::string many;
    for (int i = 0; i < 100; ++i) many += "busy " + std::to_string(i) + "\n";
    ASSERT_TRUE(busy.send(many));
    serveUntil([&] { return !answered.empty(); });
    ASSERT_EQ(answered.size(), static_cast<size_t>(kLinesPerTurn)) << "one turn's lines";
    EXPECT_TRUE(server.linesWaiting());
    ASSERT_TRUE(other.send("other\n"));
    // The other console's line comes within the next turns, long before the hundredth line.
    serveUntil([&] { return answered.size() == 101; });
    ASSERT_EQ(answered.size(), 101u);
    size_t at = 0;
    while (at < answered.size() && answered[at] != "other") ++at;
    EXPECT_LT(at, 100u) << "the other console waited for every line of the busy one";
    EXPECT_FALSE(server.linesWaiting());
    // Each console has its own answers, in the order of its lines.
    EXPECT_EQ(other.line(), "OK other");
    for (int i = 0; i < 100; ++i) EXPECT_EQ(busy.line(), "OK busy " + std::to_string(i));
}

}  // namespace
