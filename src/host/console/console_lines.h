// The console's line reader: the bytes a console connection sends, cut into lines at each
// newline. It holds at most one line's worth of bytes, so a client that sends without end
// costs no more memory than its longest allowed line; a line longer than that is a fault of
// the connection, which the console then closes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Longest line a console takes, without its newline.
inline constexpr size_t kLargestConsoleLine = 64 * 1024;

class ConsoleLineReader {
public:
    // How many more bytes the reader can hold now; the console reads no more than that from
    // its connection. 0 once the lines held are taken, only while a line is too long.
    size_t room() const;
    // Takes `size` bytes that arrived, at most room().
    void add(const char* bytes, size_t size);
    // The next whole line, without its newline; false when no whole line is held.
    bool next(std::string& line);
    // Whether a whole line is held.
    bool hasLine() const;
    // True once the bytes held hold no newline within kLargestConsoleLine: the line is too
    // long, and nothing more is read.
    bool overlong() const;

private:
    void compact();

    std::string held_;
    size_t start_ = 0;    // where the first line not yet taken begins in held_
    size_t scanned_ = 0;  // bytes from start_ already searched for a newline
};
