// A write killed part-way (power lost, a file-size limit) leaves its temporary file beside
// the file it was to replace. Power-on removes those, and only those: a file counts only
// when it is a regular file with exactly the writer's naming, in a folder the instrument
// writes to, so nothing a user put in the store is touched.
#include "storage/leftover_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "storage/file_io.h"
#include "storage/trace_folders.h"

namespace {

void removeLeftoversIn(const char* folder) {
    DIR* dir = opendir(folder);
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        if (!isTemporaryFileName(entry->d_name)) continue;
        const std::string path = std::string(folder) + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
    }
    closedir(dir);
}

}  // namespace

void removeLeftoverTemporaryFiles() {
    // The folders the instrument writes its files to.
    removeLeftoversIn("serv/");
    for (uint8_t f = 1; f <= kTraceFolderCount; ++f) removeLeftoversIn(traceFolderPath(f));
}
