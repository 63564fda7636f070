// The comment texts of the work orders: an int32 count and 32-byte texts, the "_demo" file
// while the instrument runs its demonstration.
#include "storage/comment_list.h"

#include <cstring>
#include <vector>

#include "runtime/byte_order.h"
#include "runtime/device_state.h"
#include "storage/file_io.h"

namespace {

constexpr size_t kCommentSize = sizeof FileState::commentList[0];
static_assert(kCommentSize == 32);

const char* commentPath() {
    return device.demoMode ? "serv/list_comments_targets_demo" : "serv/list_comments_targets";
}

}  // namespace

int32_t loadCommentList() {
    CountedFile file;
    if (!readCountedFile(commentPath(), kMaxComments, kCommentSize, file)) return 0;
    FileState& f = device.files;
    for (int32_t i = 0; i < file.count; ++i) {
        std::memcpy(f.commentList[i], file.record(i), kCommentSize);
        f.commentList[i][kCommentSize - 1] = 0;  // the text ends inside its slot
    }
    f.commentCount = file.count;
    return 1;
}

int32_t saveCommentList() {
    const FileState& f = device.files;
    int32_t count = f.commentCount;
    if (count < 0 || count > kMaxComments) return -1;
    std::vector<uint8_t> bytes;
    ByteWriter out{bytes};
    out.i32(count);
    for (int32_t i = 0; i < count; ++i) out.bytes(f.commentList[i], kCommentSize);
    return writeFileWhole(commentPath(), bytes.data(), bytes.size()) ? 1 : -1;
}
