#include "storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/byte_order.h"

namespace {

// Temporary files are the target's name, this suffix and mkstemp's six letters or digits.
constexpr const char* kTemporarySuffix = ".tmp-";
constexpr size_t kTemporaryLetters = 6;

// The mode of the file that replaces `target`: the old file's permission bits, so a file the
// user opened to the group stays open to it; a new file gets what a plain creation would.
// Set-user-ID, set-group-ID and sticky bits are not carried over to contents that changed.
mode_t replacementMode(const std::string& target) {
    struct stat info;
    if (stat(target.c_str(), &info) == 0) return static_cast<mode_t>(info.st_mode & 0777);
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file a write to `path` lands in: symbolic links are followed to their target, so a
// link the user put in the store stays a link. Only a regular file, or none yet, is ever
// replaced: false (errno EISDIR or EINVAL) when the target is a folder, pipe or device, so
// a link to /dev/null never turns the device into a file. False (ELOOP) for a loop of links.
bool followLinks(const char* path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0) return true;
        if (!S_ISLNK(info.st_mode)) {
            if (S_ISREG(info.st_mode)) return true;
            errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        char link[PATH_MAX];
        ssize_t n = readlink(target.c_str(), link, sizeof link);
        if (n < 0) return false;
        if (static_cast<size_t>(n) == sizeof link) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string next(link, static_cast<size_t>(n));
        size_t slash = target.rfind('/');
        if (next[0] == '/' || slash == std::string::npos) {
            target = next;
        } else {
            target = target.substr(0, slash + 1) + next;
        }
    }
    errno = ELOOP;
    return false;
}

}  // namespace

std::string temporaryPathFor(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    const size_t extra = std::strlen(kTemporarySuffix) + kTemporaryLetters;
    size_t nameLength = target.size() - nameStart;
    const size_t room = static_cast<size_t>(limit) > extra ? static_cast<size_t>(limit) - extra : 1;
    nameLength = std::min(nameLength, room);
    return target.substr(0, nameStart + nameLength) + kTemporarySuffix +
           std::string(kTemporaryLetters, 'X');
}

bool isTemporaryFileName(const char* name) {
    const size_t length = std::strlen(name);
    const size_t suffix = std::strlen(kTemporarySuffix);
    if (length <= suffix + kTemporaryLetters) return false;  // NAME is never empty
    const char* tail = name + length - kTemporaryLetters;
    if (std::memcmp(tail - suffix, kTemporarySuffix, suffix) != 0) return false;
    for (size_t i = 0; i < kTemporaryLetters; ++i) {
        const char c = tail[i];
        const bool letterOrDigit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return false;
    }
    return true;
}

bool readFileWhole(const char* path, std::vector<uint8_t>& bytes, size_t limit) {
    bytes.clear();
    // Opened without blocking and checked after opening: a pipe, device or folder put where
    // a file belongs reads as a file that cannot be opened, and nothing can be swapped in
    // between the check and the read.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    uint8_t chunk[8192];
    while (ok && bytes.size() < limit) {
        size_t want = limit - bytes.size();
        if (want > sizeof chunk) want = sizeof chunk;
        ssize_t got = read(fd, chunk, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    }
    close(fd);
    if (!ok) bytes.clear();
    return ok;
}

static uint32_t wholeFileWriteCount = 0;  // process-wide, not instrument state

uint32_t wholeFileWrites() {
    return wholeFileWriteCount;
}

int beginFileWrite(const char* path, std::string& target, std::string& tempPath) {
    ++wholeFileWriteCount;
    if (!followLinks(path, target)) return -1;
    tempPath = temporaryPathFor(target);
    int fd = mkstemp(tempPath.data());
    if (fd < 0) return -1;
    if (fchmod(fd, replacementMode(target)) != 0) {
        abandonFileWrite(fd, tempPath.c_str());
        return -1;
    }
    return fd;
}

bool writeFileBytes(int fd, const uint8_t* data, size_t size) {
    return writeAll(fd, data, size);
}

bool finishFileWrite(int fd, const char* tempPath, const char* target) {
    bool ok = close(fd) == 0;
    int failure = ok ? 0 : errno;
    if (ok && std::rename(tempPath, target) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        unlink(tempPath);
        errno = failure;  // callers that report the failure see its cause, not the clean-up's
    }
    return ok;
}

void abandonFileWrite(int fd, const char* tempPath) {
    const int failure = errno;
    close(fd);
    unlink(tempPath);
    errno = failure;
}

bool writeFileWhole(const char* path, const uint8_t* data, size_t size) {
    std::string target, temp;
    int fd = beginFileWrite(path, target, temp);
    if (fd < 0) return false;
    if (!writeAll(fd, data, size)) {
        abandonFileWrite(fd, temp.c_str());
        return false;
    }
    return finishFileWrite(fd, temp.c_str(), target.c_str());
}

bool readCountedFile(const char* path, int32_t capacity, size_t recordSize, CountedFile& file) {
    file.recordSize = recordSize;
    file.declared = 0;
    file.count = 0;
    size_t cap = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    if (!readFileWhole(path, file.bytes, 4 + cap * recordSize)) return false;
    ByteReader in{file.bytes.data(), file.bytes.size(), 0};
    if (!in.i32(file.declared)) return false;
    int32_t n = file.declared < 0 ? 0 : file.declared;
    if (static_cast<size_t>(n) > cap) n = static_cast<int32_t>(cap);
    if (in.remaining() < static_cast<size_t>(n) * recordSize) return false;
    file.count = n;
    return true;
}

bool readListTail(const char* path, int32_t first, size_t recordSize, ListTail& tail) {
    constexpr size_t kLimit = 16u << 20;
    tail = ListTail{};
    std::vector<uint8_t> bytes;
    if (!readFileWhole(path, bytes, kLimit)) return true;
    ByteReader in{bytes.data(), bytes.size(), 0};
    if (!in.i32(tail.declared) || first < 0 || tail.declared <= first) return true;
    const uint64_t wanted = static_cast<uint64_t>(tail.declared) * recordSize;
    if (4 + wanted > kLimit) return false;
    const size_t whole = in.remaining() / recordSize;
    const size_t last = std::min(whole, static_cast<size_t>(tail.declared));
    if (last <= static_cast<size_t>(first)) return true;
    tail.count = static_cast<int32_t>(last - static_cast<size_t>(first));
    const uint8_t* from = bytes.data() + 4 + static_cast<size_t>(first) * recordSize;
    tail.records.assign(from, from + static_cast<size_t>(tail.count) * recordSize);
    return true;
}
