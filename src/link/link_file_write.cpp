// Writing a file from the PC: 167 names the file, each 163 brings a block, and the block
// whose moreFlag is 1 is the last. The bytes gather in a temporary file that replaces the
// named one only once the last block is in, so a transfer cut short never leaves a damaged
// file behind.
#include "link/link_file_write.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "link/link_refusal.h"
#include "link/link_socket.h"
#include "link/link_transfer.h"
#include "runtime/device_state.h"
#include "storage/file_io.h"

namespace {

// Ends the write with its last block: the file is replaced; false when that failed.
bool finishWrite() {
    LinkServiceState& link = device.link;
    link.transferOpen = TransferNone;
    return finishFileWrite(link.transferFile, link.transferTempPath, link.transferPath);
}

bool copyPath(char (&to)[kLinkPathSize], const std::string& from) {
    if (from.size() >= sizeof to) return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

// Only a plain file, or one still to be made, can be written; a folder or device cannot,
// nor a path that names no file at all ("", or one ending in a separator), nor a name of
// the instrument's own temporary files, which the next power-on would clear away.
bool writable(const std::string& path) {
    if (path.empty() || path.back() == '/') return false;
    const size_t slash = path.find_last_of('/');
    if (isTemporaryFileName(path.c_str() + (slash == std::string::npos ? 0 : slash + 1))) {
        return false;
    }
    struct stat st;
    return stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

}  // namespace

void replyWithSum(LinkCommand command) {
    LinkServiceState& link = device.link;
    uint32_t sum = 0;
    for (int32_t i = 0; i < link.lastPayloadLength; ++i) sum += link.receiveBuffer[i];
    link.replyBuffer[0] = command;
    link.replyBuffer[1] = static_cast<uint8_t>(sum >> 16);
    link.replyBuffer[2] = static_cast<uint8_t>(sum >> 8);
    link.replyBuffer[3] = static_cast<uint8_t>(sum);
    link.replyLength = 4;
}

void closeTransfer() {
    LinkServiceState& link = device.link;
    if (link.transferOpen == TransferRead) close(link.transferFile);
    if (link.transferOpen == TransferWrite) {
        abandonFileWrite(link.transferFile, link.transferTempPath);
    }
    link.transferOpen = TransferNone;
}

int32_t startFileWrite() {
    LinkServiceState& link = device.link;
    closeTransfer();
    std::string path, target, temp;
    if (!requestPath(path)) return 0;
    if (!writable(path)) return refuse(LinkRefusal::NotWritable);
    // A link inside the store is written through, as an open for writing would.
    const int fd = beginFileWrite(path.c_str(), target, temp);
    if (fd < 0) return refuse(LinkRefusal::CannotCreate, errno);
    if (!copyPath(link.transferPath, target) || !copyPath(link.transferTempPath, temp)) {
        abandonFileWrite(fd, temp.c_str());
        return refuse(LinkRefusal::PathTooLong);
    }
    link.transferFile = fd;
    setDeviceRelease(stopLink);  // the record now holds a descriptor
    link.transferOpen = TransferWrite;
    replyWithSum(LinkWriteFile);
    // An empty file.
    if (link.moreFlag == 1 && !finishWrite()) return refuse(LinkRefusal::ReplaceFailed, errno);
    return 1;
}

int32_t continueFileWrite() {
    LinkServiceState& link = device.link;
    if (link.transferOpen != TransferWrite) return refuse(LinkRefusal::NoOpenTransfer);
    if (!writeFileBytes(link.transferFile, link.receiveBuffer,
                        static_cast<size_t>(link.lastPayloadLength))) {
        const int failure = errno;
        closeTransfer();
        return refuse(LinkRefusal::WriteFailed, failure);
    }
    replyWithSum(LinkContinue);
    if (link.moreFlag == 1 && !finishWrite()) return refuse(LinkRefusal::ReplaceFailed, errno);
    return 1;
}
