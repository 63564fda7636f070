/*
 * Takes a script from its text or its open file down to calls on the headless shell.
 * ScriptRunner::run pulls one line at a time from ScriptLines, runLine parses that line twice,
 * first to check it and then to act, and runCommand turns each parsed command into a shell call. A
 * line is a view into storage that the next pull may overwrite, so it is run before another is
 * asked for. A fault travels back up as text and gets its line number in run.
 */
#include "host/headless/script_runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/headless/image_writer.h"
#include "runtime/display_state.h"

namespace {

// The lines of a script: views into the text of an -e script, or read from the file a
// chunk at a time into one line buffer.
class ScriptLines {
public:
    // The text is viewed, not copied, so `source` must outlive this object.
    explicit ScriptLines(const ScriptSource& source) : fd_(source.fd), rest_(source.text) {}

    // The next line, without its newline; false at the end or on a fault (`error` set).
    // A script file may begin with the UTF-8 byte-order mark some editors write; it is no
    // part of the first line.
    bool next(std::string_view& line, std::string& error) {
        if (fd_ < 0) return nextInText(line);
        const bool first = !pastFirstLine_;
        // Set before the read, so only line one loses the mark; a later line starting with the
        // same three bytes keeps them.
        pastFirstLine_ = true;
        if (!nextInFile(line, error)) return false;
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (first && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            line.remove_prefix(kByteOrderMark.size());
        }
        return true;
    }

private:
    // Joins pieces of chunks in line_ until a newline turns up, so a line may span several chunks.
    // The view handed out points into line_ and is void after the next call.
    bool nextInFile(std::string_view& line, std::string& error) {
        line_.clear();
        while (true) {
            if (chunkPos_ == chunkSize_ && !fill(error)) return false;
            if (chunkSize_ == 0) {
                // The end of the file ends its last line, if it has one.
                if (line_.empty() && ended_) return false;
                // An unterminated last line is delivered here, and the call after it reports the
                // end: for "a\nb" the calls give "a", "b", then false.
                ended_ = true;
                line = line_;
                return !line_.empty();
            }
            const char* start = chunk_ + chunkPos_;
            const auto* newline =
                static_cast<const char*>(std::memchr(start, '\n', chunkSize_ - chunkPos_));
            const size_t take =
                newline ? static_cast<size_t>(newline - start) : chunkSize_ - chunkPos_;
            // Checked before the append, so line_ stays within the limit even when a file has no
            // newline at all.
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

    bool nextInText(std::string_view& line) {
        if (rest_.empty()) return false;
        const size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        // A newline at the very end opens no further line: "a\n" is one line, while "a\n\nb" is
        // three with an empty one between.
        rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
        return true;
    }

    bool fill(std::string& error) {
        // Cleared before the early return: an empty chunk is how nextInFile learns of the end, and
        // once ended the descriptor is not read again.
        chunkPos_ = 0;
        chunkSize_ = 0;
        if (ended_) return true;
        while (true) {
            const ssize_t got = read(fd_, chunk_, sizeof chunk_);
            if (got >= 0) {
                chunkSize_ = static_cast<size_t>(got);
                return true;
            }
            // A read interrupted by a signal is tried again.
            if (errno != EINTR) {
                error = std::string("cannot read: ") + std::strerror(errno);
                return false;
            }
        }
    }

    int fd_;
    std::string_view rest_;
    std::string line_;
    char chunk_[65536];
    size_t chunkPos_ = 0;
    size_t chunkSize_ = 0;
    bool ended_ = false;
    bool pastFirstLine_ = false;
};

}  // namespace

bool ScriptRunner::run(const ScriptSource& source, std::string& error) {
    ScriptLines lines(source);
    int fileLines = 0;
    while (true) {
        std::string_view line;
        std::string what;
        const bool more = lines.next(line, what);
        // False means the end or a fault; only a fault leaves text in `what`.
        if (!more && what.empty()) return true;
        const int number = source.fileName.empty() ? ++inlineLines_ : ++fileLines;
        if (!more || !runLine(line, what)) {
            error = source.fileName.empty()
                        ? "line " + std::to_string(number) + ": " + what
                        : source.fileName + ":" + std::to_string(number) + ": " + what;
            return false;
        }
    }
}

bool ScriptRunner::runLine(std::string_view line, std::string& error) {
    const auto check = [](const Command&, std::string&) { return true; };
    const auto execute = [this](const Command& command, std::string& what) {
        return runCommand(command, what);
    };
    // The second pass starts only if the first found no fault. A command that fails while running,
    // such as a shot that cannot be written, still leaves those before it done.
    return forEachScriptCommand(line, check, error) && forEachScriptCommand(line, execute, error);
}

bool ScriptRunner::runCommand(const Command& command, std::string& error) {
    switch (command.kind) {
        case CommandKind::Key:
            shell_.pressKey(command.key);
            return true;
        case CommandKind::Click:
            shell_.click(command.x, command.y);
            return true;
        case CommandKind::Wait:
            shell_.wait(command.ms);
            return true;
        case CommandKind::Serve:
            shell_.serve(command.ms);
            return true;
        case CommandKind::Shot: {
            ImageFormat format = ImageFormat::Png;
            imageFormatForPath(command.path, format);  // the parser accepted the ending
            return writeImage(command.path, format, shell_.shownFrame(), kScreenWidth,
                              kScreenHeight, error);
        }
        case CommandKind::Battery:
            shell_.controls().setBattery(command.percent);
            return true;
        case CommandKind::BatteryRunDown:
            shell_.controls().runDownBattery();
            return true;
        case CommandKind::Network:
            // While the instrument is off the condition has nothing to reach, as a key has not.
            shell_.controls().setNetwork(command.condition);
            return true;
        case CommandKind::Clock:
            shell_.controls().setClock(command.utcSeconds);
            return true;
    }
    // Reached only by a kind that no case names, as each case returns.
    error = "unknown command";
    return false;
}
