/*
 * Hands out a script's lines one by one, either cut in place from a text or gathered from file
 * chunks into one reused buffer. A file line's view therefore holds only until the next call, and
 * a text line's as long as the source's text lives. An empty chunk after a refill stands for the
 * end of the file. The descriptor is not closed by the reader; that is left to whoever opened it.
 */
#include "host/headless/script_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool openScriptFile(const std::string& name, int& fd, std::string& error) {
    fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Opening a folder for reading succeeds, so it has to be told apart here.
    if (fstat(fd, &info) != 0) {
        error = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        error = std::strerror(EISDIR);
    } else {
        return true;
    }
    close(fd);
    fd = -1;
    return false;
}

bool ScriptLines::next(std::string_view& line, std::string& error) {
    if (fd_ < 0) return nextInText(line);
    const bool first = !pastFirstLine_;
    pastFirstLine_ = true;
    if (!nextInFile(line, error)) return false;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (first && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        line.remove_prefix(kByteOrderMark.size());
    }
    return true;
}

bool ScriptLines::nextInFile(std::string_view& line, std::string& error) {
    line_.clear();
    while (true) {
        if (chunkPos_ == chunkSize_ && !fill(error)) return false;
        if (chunkSize_ == 0) {
            // The end of the file ends its last line, if it has one.
            if (line_.empty() && ended_) return false;
            ended_ = true;
            line = line_;
            return !line_.empty();
        }
        const char* start = chunk_ + chunkPos_;
        const auto* newline =
            static_cast<const char*>(std::memchr(start, '\n', chunkSize_ - chunkPos_));
        const size_t take = newline ? static_cast<size_t>(newline - start) : chunkSize_ - chunkPos_;
        // Tested before appending, so the buffer never holds more than the limit; the newline is
        // not counted.
        if (line_.size() + take > kLargestScriptLineBytes) {
            error = "line longer than 16 MiB";
            return false;
        }
        line_.append(start, take);
        chunkPos_ += take;
        if (newline) {
            ++chunkPos_;
            line = line_;
            return true;
        }
    }
}

bool ScriptLines::nextInText(std::string_view& line) {
    if (rest_.empty()) return false;
    // Without a newline the whole rest is the line.
    const size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
    return true;
}

bool ScriptLines::fill(std::string& error) {
    // Emptied first, so a failed read leaves no old bytes to be read again.
    chunkPos_ = 0;
    chunkSize_ = 0;
    if (ended_) return true;
    while (true) {
        const ssize_t got = read(fd_, chunk_, sizeof chunk_);
        if (got >= 0) {
            chunkSize_ = static_cast<size_t>(got);
            return true;
        }
        // A read interrupted by a signal is simply tried again.
        if (errno != EINTR) {
            error = std::string("cannot read: ") + std::strerror(errno);
            return false;
        }
    }
}
