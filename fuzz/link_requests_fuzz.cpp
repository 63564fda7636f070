// The PC link's request stream: the input is everything a PC sends on one connection, in
// as many pieces as the socket hands over. Whatever it holds, the link serves it without
// reading or writing outside its buffers, ends serving when the PC's end closes, and leaves
// no transfer open and no temporary file behind. The link is logged as --link-log-bytes
// logs it: every note decoded and dumped, each line within its bound.
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fuzz_instrument.h"
#include "host/link_log_format.h"
#include "link/link_log.h"
#include "link/link_poll.h"
#include "runtime/device_state.h"
#include "storage/file_io.h"

namespace {

constexpr const char* kFolders[] = {"serv", "trace", "trace/Spectrum scanner"};

// A plain file under a temporary name, as the power-on clean-up counts them: a folder the PC
// made under such a name is a folder, not a write left behind.
bool leftoverTemporaryFile() {
    for (const char* folder : kFolders) {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            if (entry.is_regular_file(ignored) && !entry.is_symlink(ignored) &&
                isTemporaryFileName(entry.path().filename().c_str())) {
                return true;
            }
        }
    }
    return false;
}

// Decodes every note as the log writer does and checks that no line outgrows its bound.
class CheckingLog final : public LinkLogSink {
public:
    void note(const LinkNote& n) override {
        const std::string line = describeLinkNote(n, 1);
        require(line.size() <= kLinkLogLineMax, "a log line within its bound");
        std::string dump;
        appendHexDump(dump, linkNoteBytes(n));
        size_t start = 0;
        for (size_t end = dump.find('\n'); end != std::string::npos; end = dump.find('\n', start)) {
            require(end - start <= 88, "hex dump lines of 16 bytes");
            start = end + 1;
        }
        require(start == dump.size(), "hex dump lines ended");
    }
};

CheckingLog checkingLog;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareInstrument();
    setLinkLogSink(&checkingLog);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) return 0;
    // The instrument's end stands for an accepted connection.
    LinkServiceState& link = device.link;
    link.connected = 1;
    link.connectionSocket = ends[0];
    device.linkState = 160;

    size_t sent = 0;
    bool closed = false;
    uint8_t replies[65536];
    for (int round = 0; link.connected && round < 1000000; ++round) {
        if (sent < size) {
            const ssize_t n = send(ends[1], data + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<size_t>(n);
        } else if (!closed) {
            shutdown(ends[1], SHUT_WR);
            closed = true;
        }
        while (recv(ends[1], replies, sizeof replies, 0) > 0) {
        }
        pollLink();
    }
    require(!link.connected && device.linkState == 0, "serving ends with the PC's bytes");
    require(link.transferOpen == 0, "no transfer stays open");
    require(link.replyLength >= 0 && link.replyLength <= kLinkReplyBufferSize, "reply length");
    require(link.listPosition >= 0 && link.listPosition <= device.files.dirCount, "listing");
    require(!leftoverTemporaryFile(), "no temporary file left");
    close(ends[1]);
    setLinkLogSink(nullptr);
    return 0;
}
