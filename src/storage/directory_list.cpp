// The shared directory listing and the list of installed maps.
#include "storage/directory_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>

#include "runtime/device_state.h"
#include "storage/store_lock_file.h"

namespace {

// Wildcard match as the instrument's file system does it: '*' any run, '?' any one
// character, letters compared without case.
bool matches(const char* pattern, const char* name) {
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || std::tolower(static_cast<unsigned char>(*pattern)) ==
                                          std::tolower(static_cast<unsigned char>(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

bool isDirectory(const std::string& folder, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type == DT_REG) return false;
    // Unknown types and links: ask the file system, following a link to what it names.
    std::string full = folder + "/" + entry->d_name;
    struct stat st;
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode);
}

void putName(char (&slot)[kDirNameSize], const char* name, size_t length) {
    if (length > kDirNameSize - 1) length = kDirNameSize - 1;
    std::memset(slot, 0, sizeof slot);
    std::memcpy(slot, name, length);
}

}  // namespace

int32_t listDirectory(const char* path, const char* pattern) {
    FileState& f = device.files;
    f.dirCount = 0;
    std::string folder = path && *path ? path : ".";
    if (!pattern) pattern = "*";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 1;

    bool directoriesOnly = false;
    while (f.dirCount < kMaxDirEntries) {
        const dirent* entry = readdir(dir);
        if (!entry) break;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (!matches(pattern, name)) continue;
        if (std::strcmp(name, kStoreLockName) == 0 &&
            isStoreLockFile((folder + "/" + name).c_str())) {
            continue;  // the shell's, not the store's
        }
        bool isDir = isDirectory(folder, entry);
        if (isDir && !directoriesOnly) {
            // The first subdirectory turns the listing into one of subdirectories.
            directoriesOnly = true;
            f.dirCount = 0;
        }
        if (directoriesOnly && !isDir) continue;
        const size_t length = std::strlen(name);
        if (length >= kDirFileNameSize) continue;  // no name the host allows is this long
        putName(f.dirList[f.dirCount], name, length);
        std::memcpy(f.dirFileNames[f.dirCount], name, length + 1);
        ++f.dirCount;
    }
    closedir(dir);
    return directoriesOnly ? 0 : 1;
}

void loadMapNames() {
    listDirectory("map/", "*.inf");
    FileState& f = device.files;
    f.mapCount = f.dirCount;
    for (int32_t i = 0; i < f.dirCount; ++i) {
        const char* name = f.dirList[i];
        size_t length = strnlen(name, kDirNameSize - 1);
        const char* dot = static_cast<const char*>(std::memchr(name, '.', length));
        if (dot) length = static_cast<size_t>(dot - name);
        putName(f.mapNames[i], name, length);
    }
}
