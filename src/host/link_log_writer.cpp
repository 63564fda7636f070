#include "host/link_log_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/link_log_format.h"

namespace {

constexpr const char* kHeading =
    "# PC link log: seconds since the start, the PC, then > a request, < its reply, "
    "! a request refused (no reply), ? a header dropped\n";

// Commands that set linkState, so that the 163s after them count afresh; hello and the
// measurement do not, and a 163 after them still continues the transfer before.
bool startsCount(LinkCommand command) {
    return command != LinkContinue && command != LinkHello && command != LinkMeasureChannel;
}

}  // namespace

std::unique_ptr<LinkLogWriter> LinkLogWriter::open(const std::string& name, bool withBytes,
                                                   std::string& error) {
    if (name == "-") return std::make_unique<LinkLogWriter>(STDERR_FILENO, false, withBytes);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<LinkLogWriter>(fd, true, withBytes);
}

LinkLogWriter::LinkLogWriter(int fd, bool ownsFd, bool withBytes)
    : fd_(fd), ownsFd_(ownsFd), withBytes_(withBytes), start_(std::chrono::steady_clock::now()) {
    write(kHeading);
}

LinkLogWriter::~LinkLogWriter() {
    write(text_);
    if (ownsFd_) close(fd_);
}

void LinkLogWriter::note(const LinkNote& note) {
    if (note.kind == LinkNoteKind::Connected) continuation_ = 0;
    if (note.kind == LinkNoteKind::Request) {
        if (note.command == LinkContinue) {
            ++continuation_;
        } else if (startsCount(note.command)) {
            continuation_ = 0;
        }
    }
    if (note.kind != LinkNoteKind::NoReply) {
        const long long us = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - start_)
                                 .count();
        char time[32];
        std::snprintf(time, sizeof time, "%4lld.%06lld ", us / 1000000, us % 1000000);
        text_ += time;
        text_ += describeLinkNote(note, note.command == LinkContinue ? continuation_ : 0);
        text_ += '\n';
        if (withBytes_) appendHexDump(text_, linkNoteBytes(note));
    }
    // A request's line waits for the note of how it was served, which comes once the reply
    // has left: one write for both, and none while the PC waits for its reply.
    if (note.kind == LinkNoteKind::Request) return;
    write(text_);
    text_.clear();
}

// The whole note in one write, so that lines of the log never mix; a log that cannot be
// written (a full disk) is given up: the instrument goes on without it.
void LinkLogWriter::write(const std::string& text) {
    size_t done = 0;
    while (done < text.size() && !failed_) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            failed_ = true;
        }
    }
}
