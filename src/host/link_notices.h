// What a shell says of its PC link on standard error, with or without a log: where other
// computers reach it, that it cannot listen (and why), and the first connection it refused for
// coming from another user of this computer. The shell sets it as the link's sink; it hands
// every note on to the link log when one is kept.
#pragma once

#include <string>

#include "host/link_options.h"
#include "link/link_log.h"

class LinkNotices final : public LinkLogSink {
public:
    // `program` heads each line; `options` are where the link was placed; `log`, if not null,
    // hears every note after this.
    LinkNotices(std::string program, const LinkOptions& options, LinkLogSink* log);

    void note(const LinkNote& note) override;

private:
    std::string program_;
    LinkOptions options_;
    LinkLogSink* log_;
    bool networkSaid_ = false;
    bool refusalSaid_ = false;
};
