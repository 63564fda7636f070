// The single-request file commands: delete, make directory and the small-file read.
#include "link/link_file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "link/link_file_write.h"
#include "link/link_path.h"
#include "link/link_refusal.h"
#include "runtime/device_state.h"

namespace {

// The reply of a small file that cannot be opened: a size of 0.
int32_t replyNoFile() {
    LinkServiceState& link = device.link;
    link.replyBuffer[0] = 0;
    link.replyBuffer[1] = 0;
    link.replyLength = 2;
    return 1;
}

}  // namespace

int32_t deleteFileCommand() {
    LinkServiceState& link = device.link;
    std::string path;
    // Only files are deleted; the reply is the same whether or not one was.
    if (requestPath(path) && unlink(path.c_str()) != 0) refuse(LinkRefusal::FileSystem, errno);
    link.replyBuffer[0] = LinkDeleteFile;
    link.replyBuffer[1] = 0;
    link.replyBuffer[2] = static_cast<uint8_t>(link.lastPayloadLength >> 8);
    link.replyBuffer[3] = static_cast<uint8_t>(link.lastPayloadLength);
    link.replyLength = 4;
    return 1;
}

int32_t makeDirectoryCommand() {
    std::string path;
    if (requestPath(path) && mkdir(path.c_str(), 0777) != 0) {
        refuse(LinkRefusal::FileSystem, errno);
    }
    replyWithSum(LinkMakeDirectory);
    return 1;
}

int32_t readSmallFileCommand() {
    LinkServiceState& link = device.link;
    std::string path;
    if (!requestPath(path)) return replyNoFile();
    // Without blocking: a pipe the PC names must not hold the instrument; fstat refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        refuse(LinkRefusal::CannotOpen, errno);
        return replyNoFile();
    }
    struct stat st;
    int32_t result = 0;  // a size that cannot be found, or one too large, gets no reply
    if (fstat(fd, &st) != 0) {
        result = refuse(LinkRefusal::NoSize, errno);
    } else if (!S_ISREG(st.st_mode)) {
        refuse(LinkRefusal::NotAFile);
        result = replyNoFile();  // a folder is not a file that opens
    } else if (st.st_size > kLinkSmallFileMax) {
        link.refusalSize = st.st_size;
        result = refuse(LinkRefusal::TooLarge);
    } else {
        int32_t got = 0;
        const int32_t size = static_cast<int32_t>(st.st_size);
        while (got < size) {
            const ssize_t n = read(fd, link.replyBuffer + 2 + got, static_cast<size_t>(size - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<int32_t>(n);
        }
        link.replyBuffer[0] = static_cast<uint8_t>(got >> 8);
        link.replyBuffer[1] = static_cast<uint8_t>(got);
        link.replyLength = got + 2;
        result = 1;
    }
    close(fd);
    return result;
}
