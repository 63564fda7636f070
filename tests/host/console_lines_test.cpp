// The console's line reader: lines come out whole whatever pieces the bytes arrive in, the
// reader never holds more than one longest line, and a line past 64 KiB is a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/console/console_lines.h"

namespace {

// Feeds `bytes` in pieces of `piece` bytes, no more than the reader has room for, taking the
// lines as they come; stops at a fault. The lines, and whether the reader found one too long.
struct Read {
    std::vector<std::string> lines;
    bool overlong = false;
    size_t mostHeld = 0;
};

Read readAll(const std::string& bytes, size_t piece) {
    ConsoleLineReader reader;
    Read read;
    size_t at = 0;
    size_t held = 0;
    while (true) {
        std::string line;
        while (reader.next(line)) {
            held -= line.size() + 1;
            read.lines.push_back(line);
        }
        if (reader.overlong()) {
            read.overlong = true;
            return read;
        }
        if (at == bytes.size()) return read;
        const size_t take = std::min({piece, reader.room(), bytes.size() - at});
        EXPECT_GT(take, 0u) << "a reader that is not at fault has room";
        reader.add(bytes.data() + at, take);
        at += take;
        held += take;
        read.mostHeld = std::max(read.mostHeld, held);
    }
}

TEST(ConsoleLineReaderTest, LinesComeOutWholeInAnyPiecesAndOverlongOnesAreFaults) {
    const std::string longest(kLargestConsoleLine, 'k');
    std::string manyShort;
    for (int i = 0; i < 40000; ++i) manyShort += "key KeyOk\n";
    struct Case {
        const char* what;
        std::string bytes;
        size_t piece;
        size_t lines;
        bool overlong;
    };
    const Case cases[] = {
        {"two lines at once", "state\nhelp\n", 100, 2, false},
        {"a byte at a time", "state\nhelp\n", 1, 2, false},
        {"a last line without its newline waits", "state\nhel", 3, 1, false},
        {"blank lines are lines", "\n\n\n", 2, 3, false},
        {"the longest line", longest + "\n", 4096, 1, false},
        {"one byte more", longest + "k\n", 4096, 0, true},
        {"no newline at all", std::string(3 * kLargestConsoleLine, 'x'), 65536, 0, true},
        {"a long line after short ones", "state\n" + longest + "kk\n", 65536, 1, true},
        {"many short lines, more than one longest line in all", manyShort, 65536, 40000, false},
    };
    for (const Case& c : cases) {
        const Read read = readAll(c.bytes, c.piece);
        EXPECT_EQ(read.lines.size(), c.lines) << c.what;
        EXPECT_EQ(read.overlong, c.overlong) << c.what;
        EXPECT_LE(read.mostHeld, kLargestConsoleLine + 1) << c.what << ": held at most a line";
        for (const std::string& line : read.lines) {
            EXPECT_EQ(line.find('\n'), std::string::npos) << c.what;
        }
    }
    EXPECT_EQ(readAll("key KeyOk\r\nstate\n", 5).lines,
              (std::vector<std::string>{"key KeyOk\r", "state"}))
        << "the carriage return of a CRLF ending is the script reader's to pass over";
    EXPECT_EQ(readAll(longest + "\n", 7).lines.front(), longest);
}

}  // namespace
