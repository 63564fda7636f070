/*
 * Walks a folder tree depth first and folds what it finds into one 64-bit number. storeChecksum
 * opens the top folder and addFolder recurses from there, passing a single Fnv by reference, so
 * the sum depends on the order of the adds as well as on their bytes; changing either makes new
 * sums disagree with ones taken before. A failure writes its reason to error and returns false
 * through every level, and the caller's sum then keeps its old value.
 */
#include "host/store_checksum.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "storage/store_depth.h"

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

class Fnv {
public:
    // Overflow wraps modulo 2^64, as FNV intends. Data added in pieces gives the same sum as in
    // one go, so read sizes do not matter.
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            sum_ ^= bytes[i];
            sum_ *= kFnvPrime;
        }
    }
    // Without the end mark, ab then c would add the same bytes as a then bc.
    void addText(const std::string& text) { add(text.c_str(), text.size() + 1); }  // with its NUL
    // Eight bytes, lowest first, whatever the machine's byte order: 258 adds 2, 1 and six zeros.
    void addNumber(uint64_t value) {
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
        add(bytes, sizeof bytes);
    }
    uint64_t sum() const { return sum_; }

private:
    uint64_t sum_ = kFnvOffset;
};

bool isShellEntry(const std::string& relative) {
    for (const char* name : kShellEntries) {
        if (relative == name) return true;
    }
    return false;
}

// Reads errno, so it must run before any call that can change it, such as the close in addFile.
bool cannotRead(const std::string& path, std::string& error) {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
}

bool addFile(int folder, const char* name, const std::string& path, Fnv& fnv,
             std::string& error) {
    const int fd = openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return cannotRead(path, error);
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        cannotRead(path, error);
        close(fd);
        return false;
    }
    // The size goes first to tell where the contents end and the next entry begins.
    fnv.addNumber(static_cast<uint64_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            cannotRead(path, error);
            close(fd);
            return false;
        }
        fnv.add(chunk, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

// The names in the open folder `folder`, in byte order, without "." and "..".
bool folderNames(int folder, std::vector<std::string>& names) {
    // closedir closes the descriptor it was given, and the caller still needs its own to open the
    // entries. The two share one read position, so a folder descriptor is good for one listing.
    const int listing = dup(folder);
    if (listing < 0) return false;
    DIR* entries = fdopendir(listing);
    if (entries == nullptr) {
        close(listing);
        return false;
    }
    while (const dirent* entry = readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    closedir(entries);
    std::sort(names.begin(), names.end());
    return true;
}

// Adds the entries of the open folder `folder`, `depth` levels below the store at `base` as
// `relative`; each name is opened relative to its folder, so no path grows past what the
// system takes. Folders deeper than kStoreWalkDepth are added by their names only.
bool addFolder(int folder, const std::string& base, const std::string& relative, int depth,
               const std::vector<std::string>& skip, Fnv& fnv, std::string& error) {
    std::vector<std::string> names;
    if (!folderNames(folder, names)) {
        return cannotRead(relative.empty() ? base : base + "/" + relative, error);
    }
    for (const std::string& name : names) {
        const std::string child = relative.empty() ? name : relative + "/" + name;
        // Shell entries count only at the top: recordings is passed over, trace/recordings is not.
        // Skipping a folder drops all that lies in it.
        if ((relative.empty() && isShellEntry(child)) ||
            std::find(skip.begin(), skip.end(), child) != skip.end()) {
            continue;
        }
        const std::string childPath = base + "/" + child;
        struct stat info {};
        if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return cannotRead(childPath, error);
        }
        if (S_ISDIR(info.st_mode)) {
            fnv.add("d", 1);
            fnv.addText(child);
            // The top is depth 0. With a limit of 16, a folder found at depth 15 is still opened
            // and one found at depth 16 is only named, which also bounds the descriptors held open
            // by the recursion.
            if (depth >= kStoreWalkDepth) continue;
            const int inner =
                openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0) return cannotRead(childPath, error);
            const bool added = addFolder(inner, base, child, depth + 1, skip, fnv, error);
            close(inner);
            if (!added) return false;
        } else if (S_ISREG(info.st_mode)) {
            fnv.add("f", 1);
            fnv.addText(child);
            if (!addFile(folder, name.c_str(), childPath, fnv, error)) return false;
        } else if (S_ISLNK(info.st_mode)) {
            char target[PATH_MAX];
            // readlinkat writes no NUL, so the returned length says how much to add.
            const ssize_t length = readlinkat(folder, name.c_str(), target, sizeof target);
            fnv.add("l", 1);
            fnv.addText(child);
            if (length > 0) fnv.add(target, static_cast<size_t>(length));
        } else {
            // Pipes, sockets and devices are not opened, since opening a pipe can block.
            fnv.add("o", 1);
            fnv.addText(child);
        }
    }
    return true;
}

}  // namespace

bool storeChecksum(const std::string& dir, const std::vector<std::string>& skip, uint64_t& sum,
                   std::string& error) {
    const int top = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) return cannotRead(dir, error);
    Fnv fnv;
    const bool added = addFolder(top, dir, "", 0, skip, fnv, error);
    close(top);
    if (added) sum = fnv.sum();
    return added;
}

std::string checksumText(uint64_t sum) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
    return text;
}

std::string pathInside(const std::string& dir, const std::string& file) {
    char* folder = realpath(dir.c_str(), nullptr);
    char* target = realpath(file.c_str(), nullptr);
    std::string relative;
    if (folder != nullptr && target != nullptr) {
        const std::string f = folder;
        const std::string t = target;
        // The closing slash keeps /data2/a out of /data, while /data/a gives a.
        const std::string prefix = f == "/" ? f : f + "/";
        if (t.size() > prefix.size() && t.compare(0, prefix.size(), prefix) == 0) {
            relative = t.substr(prefix.size());
        }
    }
    std::free(folder);
    std::free(target);
    return relative;
}
