// The store is the working directory: every path a PC sends is checked against it before
// the file system sees it, so no request reaches a file outside, nor the lock file by which
// the shell holds the folder (deleted or replaced, it would let a second instrument in).
#include "link/link_path.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "storage/store_lock_file.h"

namespace {

bool isInside(const char* real, const std::string& root) {
    if (root == "/") return true;
    const size_t n = root.size();
    return std::strncmp(real, root.c_str(), n) == 0 && (real[n] == 0 || real[n] == '/');
}

bool hasParentPart(const std::string& path) {
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash - start == 2 && path.compare(start, 2, "..") == 0) return true;
        if (slash == path.size()) return false;
        start = slash + 1;
    }
}

// The deepest part of the path that exists decides: where it really is, links followed, must
// lie inside the store. What does not exist yet can only be made inside that part.
bool staysInStore(std::string probe) {
    char root[PATH_MAX];
    if (!realpath(".", root)) return false;
    for (;;) {
        while (!probe.empty() && probe.back() == '/') probe.pop_back();
        if (probe.empty()) return true;
        struct stat st;
        if (lstat(probe.c_str(), &st) == 0) {
            char real[PATH_MAX];
            // A link that leads nowhere could still be created through: refuse it.
            if (!realpath(probe.c_str(), real)) return false;
            return isInside(real, root);
        }
        const size_t slash = probe.rfind('/');
        if (slash == std::string::npos) return true;
        probe.resize(slash);
    }
}

}  // namespace

LinkRefusal checkStorePath(const uint8_t* payload, int32_t length, std::string& path) {
    if (length <= 0) return LinkRefusal::PathUnterminated;
    const void* end = std::memchr(payload, 0, static_cast<size_t>(length));
    if (!end) return LinkRefusal::PathUnterminated;
    path.assign(reinterpret_cast<const char*>(payload), static_cast<const uint8_t*>(end) - payload);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (!path.empty() && path[0] == '/') return LinkRefusal::PathAbsolute;
    if (hasParentPart(path)) return LinkRefusal::PathParent;
    if (!staysInStore(path)) return LinkRefusal::PathOutside;
    return isStoreLockFile(path.c_str()) ? LinkRefusal::PathStoreLock : LinkRefusal::None;
}

bool storePath(const uint8_t* payload, int32_t length, std::string& path) {
    return checkStorePath(payload, length, path) == LinkRefusal::None;
}
