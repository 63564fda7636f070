// Listing a directory for the PC: 162 sends the count, the kind and the first 127 name slots
// of 32 bytes; each 163 sends the next slots, and an empty length once all have gone.
#include "link/link_listing.h"

#include <cstring>
#include <string>

#include "link/link_path.h"
#include "link/link_protocol.h"
#include "link/link_refusal.h"
#include "runtime/device_state.h"
#include "storage/directory_list.h"

namespace {

// Copies up to 127 slots from listPosition on, after a big-endian length at `at`.
int32_t putSlots(int32_t at) {
    LinkServiceState& link = device.link;
    const FileState& files = device.files;
    if (link.listPosition > files.dirCount) link.listPosition = files.dirCount;
    int32_t count = files.dirCount - link.listPosition;
    if (count > kLinkSlotsPerReply) count = kLinkSlotsPerReply;
    const int32_t bytes = count * kDirNameSize;
    link.replyBuffer[at] = static_cast<uint8_t>(bytes >> 8);
    link.replyBuffer[at + 1] = static_cast<uint8_t>(bytes);
    std::memcpy(link.replyBuffer + at + 2, files.dirList[link.listPosition],
                static_cast<size_t>(bytes));
    link.listPosition += count;
    return at + 2 + bytes;
}

}  // namespace

int32_t listDirectoryCommand() {
    LinkServiceState& link = device.link;
    FileState& files = device.files;
    std::string path;
    int32_t kind = 1;  // a folder that cannot be read lists no files
    if (requestPath(path)) {
        // The search is the path followed by "*": what follows the last separator begins
        // the names listed, so "serv/list_" lists the names in "serv/" that start so.
        const size_t cut = path.rfind('/') + 1;  // 0 when there is no separator
        const std::string pattern = path.substr(cut) + "*";
        kind = listDirectory(path.substr(0, cut).c_str(), pattern.c_str());
    } else {
        files.dirCount = 0;
    }
    link.listPosition = 0;
    link.replyBuffer[0] = static_cast<uint8_t>(files.dirCount >> 8);
    link.replyBuffer[1] = static_cast<uint8_t>(files.dirCount);
    link.replyBuffer[2] = static_cast<uint8_t>(kind);
    link.replyLength = putSlots(3);
    return 1;
}

int32_t continueListing() {
    device.link.replyLength = putSlots(0);
    return 1;
}
