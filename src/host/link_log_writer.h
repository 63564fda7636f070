// The shells' PC-link log (--link-log FILE, --link-log-bytes): the link's notes as lines,
// each headed by the seconds since the log began, written as they happen.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "link/link_log.h"

class LinkLogWriter final : public LinkLogSink {
public:
    // Opens `name` for the log, emptied ("-": standard error), relative to the current
    // directory; nullptr with the reason in `error` when it cannot be written.
    static std::unique_ptr<LinkLogWriter> open(const std::string& name, bool withBytes,
                                               std::string& error);
    // Writes to `fd`, which it closes at the end when it owns it.
    LinkLogWriter(int fd, bool ownsFd, bool withBytes);
    ~LinkLogWriter() override;
    LinkLogWriter(const LinkLogWriter&) = delete;
    LinkLogWriter& operator=(const LinkLogWriter&) = delete;

    void note(const LinkNote& note) override;

private:
    void write(const std::string& text);

    int fd_;
    bool ownsFd_;
    bool withBytes_;
    bool failed_ = false;
    std::chrono::steady_clock::time_point start_;
    // The 163s since the command they continue.
    int32_t continuation_ = 0;
    std::string text_;
};
