// The lines of a script as both shells read them: an -e script from its text, a script file a
// chunk at a time into one line buffer, so a file of any length (a pipe as well) is read in
// the memory of its longest line. The window's replay reads a recording by the same rules as
// the headless shell runs it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Longest line a script file may hold.
inline constexpr size_t kLargestScriptLineBytes = 16 * 1024 * 1024;

struct ScriptSource {
    // The text of an -e script.
    std::string text;
    // The file the script came from; empty for an -e script.
    std::string fileName;
    // The script file, open for reading, read as it runs; -1 for an -e script.
    int fd = -1;
};

// Opens script file `name` for reading; a folder is refused. False with `error` saying why.
bool openScriptFile(const std::string& name, int& fd, std::string& error);

class ScriptLines {
public:
    explicit ScriptLines(const ScriptSource& source) : fd_(source.fd), rest_(source.text) {}
    ScriptLines(const ScriptLines&) = delete;
    ScriptLines& operator=(const ScriptLines&) = delete;

    // The next line, without its newline; false at the end or on a fault (`error` set: a
    // line longer than kLargestScriptLineBytes, or a file that cannot be read). A script file
    // may begin with the UTF-8 byte-order mark some editors write; it is no part of the first
    // line.
    bool next(std::string_view& line, std::string& error);

private:
    bool nextInFile(std::string_view& line, std::string& error);
    bool nextInText(std::string_view& line);
    bool fill(std::string& error);

    int fd_;
    std::string_view rest_;
    std::string line_;
    char chunk_[65536];
    size_t chunkPos_ = 0;
    size_t chunkSize_ = 0;
    bool ended_ = false;
    bool pastFirstLine_ = false;
};
