#include "host/console/console_lines.h"

#include <algorithm>

namespace {

// A line and its newline.
constexpr size_t kHeldBytes = kLargestConsoleLine + 1;

}  // namespace

size_t ConsoleLineReader::room() const {
    if (overlong()) return 0;
    // Lines already whole are taken before more is read; what is left of the buffer belongs
    // to the line being read.
    return kHeldBytes - (held_.size() - start_);
}

void ConsoleLineReader::add(const char* bytes, size_t size) {
    compact();
    held_.append(bytes, std::min(size, room()));
}

bool ConsoleLineReader::next(std::string& line) {
    const size_t from = start_ + scanned_;
    const size_t newline = held_.find('\n', from);
    if (newline == std::string::npos) {
        scanned_ = held_.size() - start_;
        return false;
    }
    line.assign(held_, start_, newline - start_);
    start_ = newline + 1;
    scanned_ = 0;
    if (start_ == held_.size()) {
        held_.clear();
        start_ = 0;
    }
    return true;
}

bool ConsoleLineReader::hasLine() const {
    return held_.find('\n', start_ + scanned_) != std::string::npos;
}

bool ConsoleLineReader::overlong() const {
    const size_t pending = held_.size() - start_;
    if (pending <= kLargestConsoleLine) return false;
    const size_t newline = held_.find('\n', start_);
    return newline == std::string::npos || newline - start_ > kLargestConsoleLine;
}

void ConsoleLineReader::compact() {
    if (start_ == 0) return;
    held_.erase(0, start_);
    start_ = 0;
}
