// A write killed part-way (power lost, a file-size limit, a program ended in the middle of a
// PC's transfer) leaves its temporary file beside the file it was to replace. Power-on removes
// those, and only those, in every folder of the store: a file counts only when it is a regular
// file with exactly the writer's naming, so nothing a user put in the store is touched. The
// walk stays inside the store: symbolic links are never followed, folders are entered at most
// kStoreWalkDepth deep, and a working directory far larger than a store (a home folder) costs
// the power-on at most kMaxEntries names.
#include "storage/leftover_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "storage/file_io.h"
#include "storage/store_depth.h"

namespace {

constexpr long kMaxEntries = 100000;

void removeLeftoversIn(int folder, int depth, long& budget) {
    // fdopendir takes the descriptor over; closedir closes it.
    DIR* dir = fdopendir(folder);
    if (!dir) {
        close(folder);
        return;
    }
    while (budget > 0) {
        const dirent* entry = readdir(dir);
        if (!entry) break;
        --budget;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const bool maybeFolder = entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN;
        if (!maybeFolder && !isTemporaryFileName(name)) continue;  // most names: no look
        struct stat info;
        if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode) && isTemporaryFileName(name)) {
            unlinkat(folder, name, 0);
        } else if (S_ISDIR(info.st_mode) && depth < kStoreWalkDepth) {
            // O_NOFOLLOW: a folder swapped for a link meanwhile is not entered.
            const int inner = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) removeLeftoversIn(inner, depth + 1, budget);
        }
    }
    closedir(dir);
}

}  // namespace

void removeLeftoverTemporaryFiles() {
    const int store = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    long budget = kMaxEntries;
    if (store >= 0) removeLeftoversIn(store, 0, budget);
}
