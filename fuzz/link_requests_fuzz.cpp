// The PC link's request stream: the input is everything a PC sends on one connection, in
// as many pieces as the socket hands over. Whatever it holds, the link serves it without
// reading or writing outside its buffers, ends serving when the PC's end closes, and leaves
// no transfer open and no temporary file behind.
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "fuzz_instrument.h"
#include "link/link_poll.h"
#include "runtime/device_state.h"
#include "storage/file_io.h"

namespace {

constexpr const char* kFolders[] = {"serv", "trace", "trace/Spectrum scanner"};

bool leftoverTemporaryFile() {
    for (const char* folder : kFolders) {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            if (isTemporaryFileName(entry.path().filename().c_str())) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareInstrument();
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
    return 0;
}
