// Reading a trace bitmap in blocks: 164 sends the first, each 163 the next, nine blocks of
// 4096 bytes and one of 1654, the size of a trace (38518 bytes) whatever the file holds.
#include "link/link_trace_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "link/link_file_write.h"
#include "link/link_path.h"
#include "link/link_refusal.h"
#include "link/link_socket.h"
#include "link/link_transfer.h"
#include "runtime/device_state.h"
#include "storage/trace_file.h"

namespace {

constexpr int32_t kTraceSize = static_cast<int32_t>(kTraceFileSize);

// Reads up to `want` bytes; what the file does not hold is sent as zeros.
void readBlock(int fd, uint8_t* into, int32_t want) {
    int32_t got = 0;
    while (got < want) {
        const ssize_t n = read(fd, into + got, static_cast<size_t>(want - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<int32_t>(n);
    }
    std::memset(into + got, 0, static_cast<size_t>(want - got));
}

int32_t nextBlock() {
    LinkServiceState& link = device.link;
    int32_t size = kTraceSize - link.transferTotal;
    if (size > kLinkBlockSize) size = kLinkBlockSize;
    readBlock(link.transferFile, link.replyBuffer, size);
    link.transferTotal += size;
    link.replyLength = size;
    if (link.transferTotal >= kTraceSize) closeTransfer();
    return 1;
}

}  // namespace

int32_t startTraceRead() {
    LinkServiceState& link = device.link;
    closeTransfer();
    link.transferTotal = 0;
    std::string path;
    if (!requestPath(path)) return 0;
    // Without blocking: a pipe the PC names must not hold the instrument; fstat refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(LinkRefusal::CannotOpen, errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int failure = errno;
        close(fd);
        return refuse(LinkRefusal::NoSize, failure);
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return refuse(LinkRefusal::NotAFile);
    }
    link.transferFile = fd;
    setDeviceRelease(stopLink);  // the record now holds a descriptor
    link.transferOpen = TransferRead;
    return nextBlock();
}

int32_t continueTraceRead() {
    LinkServiceState& link = device.link;
    if (link.transferOpen == TransferRead) return nextBlock();
    // The file never opened.
    if (link.transferTotal < kTraceSize) return refuse(LinkRefusal::NoOpenTransfer);
    // Past the last block: the block size is 0, an empty reply.
    link.replyLength = 0;
    return 1;
}
