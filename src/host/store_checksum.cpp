/*
 * Reduces a folder tree to one 64-bit sum that depends on names, kinds and contents but not on the
 * order the file system lists them in. storeChecksum starts a single Fnv, which addFolder carries
 * down the tree by reference and addFile feeds with file contents. Changing what is added, or its
 * order, changes the sums, so checksums in existing recordings would no longer match.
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

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

class Fnv {
public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            // The exclusive or comes before the multiplication, as FNV-1a requires. The product
            // wraps modulo 2^64, which is well defined for unsigned numbers.
            sum_ ^= bytes[i];
            sum_ *= kFnvPrime;
        }
    }
    // The NUL marks where the text ends, so "ab" then "c" sums differently from "a" then "bc".
    void addText(const std::string& text) { add(text.c_str(), text.size() + 1); }  // with its NUL
    void addNumber(uint64_t value) {
        unsigned char bytes[8];
        // Lowest byte first whatever the machine's byte order: 258 is added as 2, 1 and six zeros.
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

bool addFile(const std::string& path, Fnv& fnv, std::string& error) {
    // addFolder has already seen a regular file here; if a link has taken its place since, the
    // open fails and the link is not followed.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        close(fd);
        return false;
    }
    // The size goes ahead of the bytes, so the end of one file's contents cannot be confused with
    // the entry after it.
    fnv.addNumber(static_cast<uint64_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = "cannot read '" + path + "': " + std::strerror(errno);
            close(fd);
            return false;
        }
        fnv.add(chunk, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

// Paths are summed relative to base, so a copy of the store elsewhere gives the same sum. The
// folder is closed before its subfolders are entered, so deep trees do not hold many open at once.
bool addFolder(const std::string& base, const std::string& relative,
               const std::vector<std::string>& skip, Fnv& fnv, std::string& error) {
    const std::string path = relative.empty() ? base : base + "/" + relative;
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) {
        error = "cannot read '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    closedir(folder);
    // readdir promises no order, and the sum depends on it.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string child = relative.empty() ? name : relative + "/" + name;
        // Shell entries count only at the top: "bmp" is left out, "data/bmp" is summed. Leaving
        // out a folder leaves out everything below it.
        if ((relative.empty() && isShellEntry(child)) ||
            std::find(skip.begin(), skip.end(), child) != skip.end()) {
            continue;
        }
        const std::string childPath = base + "/" + child;
        struct stat info {};
        if (lstat(childPath.c_str(), &info) != 0) {
            error = "cannot read '" + childPath + "': " + std::strerror(errno);
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            fnv.add("d", 1);
            fnv.addText(child);
            if (!addFolder(base, child, skip, fnv, error)) return false;
        } else if (S_ISREG(info.st_mode)) {
            fnv.add("f", 1);
            fnv.addText(child);
            if (!addFile(childPath, fnv, error)) return false;
        } else if (S_ISLNK(info.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = readlink(childPath.c_str(), target, sizeof target);
            fnv.add("l", 1);
            fnv.addText(child);
            if (length > 0) fnv.add(target, static_cast<size_t>(length));
        } else {
            // Other kinds, such as pipes, count by path alone; opening one to read could block.
            fnv.add("o", 1);
            fnv.addText(child);
        }
    }
    return true;
}

}  // namespace

bool storeChecksum(const std::string& dir, const std::vector<std::string>& skip, uint64_t& sum,
                   std::string& error) {
    Fnv fnv;
    if (!addFolder(dir, "", skip, fnv, error)) return false;
    sum = fnv.sum();
    return true;
}

std::string checksumText(uint64_t sum) {
    // Sixteen digits and the NUL. Padding keeps the width fixed, so 255 gives "00000000000000ff".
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
        // The closing slash keeps "/a/store2/x" from passing as inside "/a/store"; the root
        // already ends in one.
        const std::string prefix = f == "/" ? f : f + "/";
        if (t.size() > prefix.size() && t.compare(0, prefix.size(), prefix) == 0) {
            relative = t.substr(prefix.size());
        }
    }
    // realpath allocated these; free accepts the null left by a path that did not resolve.
    std::free(folder);
    std::free(target);
    return relative;
}
