// The lock file is known by what it is, not by how a path spells it: "./.lumetra-lock", a link
// to the top folder followed by the name, or a link to the file itself all reach it. A delete
// acts on the name (lstat), a read or write on what a link leads to (stat); either is refused.
#include "storage/store_lock_file.h"

#include <sys/stat.h>

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool isStoreLockFile(const char* path) {
    struct stat lock;
    if (lstat(kStoreLockName, &lock) != 0 || !S_ISREG(lock.st_mode)) return false;
    struct stat named;
    if (lstat(path, &named) == 0 && sameFile(named, lock)) return true;
    return stat(path, &named) == 0 && sameFile(named, lock);
}
