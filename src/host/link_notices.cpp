// The link's few notes a user must see at once go to standard error as they happen; a tool
// that waits for the log's "listening on" finds "cannot listen on" there instead.
#include "host/link_notices.h"

#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "host/link_log_format.h"

namespace {

std::string endpoint(uint32_t address, uint16_t port) {
    return dottedAddress(address) + ":" + std::to_string(port);
}

// Where a listener was to listen: port 0 takes any free one.
std::string listenPlace(uint32_t address, uint16_t port) {
    return port == 0 ? dottedAddress(address) + " (any free port)" : endpoint(address, port);
}

}  // namespace

LinkNotices::LinkNotices(std::string program, const LinkOptions& options, LinkLogSink* log)
    : program_(std::move(program)), options_(options), log_(log) {}

void LinkNotices::note(const LinkNote& n) {
    switch (n.kind) {
        case LinkNoteKind::Listening:
            // Said once the link listens, not before: an address it cannot take is said below.
            if (!isLoopbackAddress(options_.address) && !networkSaid_) {
                networkSaid_ = true;
                const std::string where = options_.address == INADDR_ANY
                                              ? "every address"
                                              : dottedAddress(options_.address);
                const std::string port = options_.port == 0
                                             ? "a free port"
                                             : "port " + std::to_string(options_.port);
                std::fprintf(stderr,
                             "%s: the PC link listens on %s, %s: other computers that reach it "
                             "can read, write and delete the instrument's files, with no "
                             "password\n",
                             program_.c_str(), where.c_str(), port.c_str());
            }
            break;
        case LinkNoteKind::NotListening:
            std::fprintf(stderr, "%s: the PC link cannot listen on %s: %s; the instrument runs "
                                 "without it\n",
                         program_.c_str(), listenPlace(n.localAddress, n.localPort).c_str(),
                         std::strerror(n.error));
            break;
        case LinkNoteKind::ConnectionRefused:
            if (!refusalSaid_) {
                refusalSaid_ = true;
                std::fprintf(stderr, "%s: the PC link refused a connection from %s: %s; %s\n",
                             program_.c_str(), endpoint(n.peerAddress, n.peerPort).c_str(),
                             describeLinkRefusal(n).c_str(),
                             log_ != nullptr ? "the link log has any further ones"
                                             : "further ones are not said");
            }
            break;
        default:
            break;
    }
    if (log_ != nullptr) log_->note(n);
}
