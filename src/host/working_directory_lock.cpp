// flock rather than a POSIX record lock: it belongs to the open file, so no other open and
// close of the same file in this process can drop it, and a second open in this process is
// refused as another program's would be. The descriptor is not inherited by programs the
// shell starts, which would otherwise hold the folder after the shell has gone.
//
// The lock file is the one file a shell writes in place: a whole-file write replaces the
// file, and the lock would stay on the replaced one.
#include "host/working_directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "storage/store_lock_file.h"

namespace {

// The process number the holder wrote; empty while it has not written it yet.
std::string readHolder(int fd) {
    char text[24];
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return "";
    std::string holder;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) holder += text[i];
    return holder;
}

}  // namespace

WorkingDirectoryLock::~WorkingDirectoryLock() {
    if (fd_ >= 0) close(fd_);
}

bool WorkingDirectoryLock::take(const std::string& dir, std::string& holder) {
    holder.clear();
    const std::string path = (dir.empty() ? std::string(".") : dir) + "/" + kStoreLockName;
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    // Another user's lock file in a folder both may write: locked through reading alone.
    if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) return true;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {  // a file system without locks
            close(fd);
            return true;
        }
        // The holder writes its number right after taking the lock.
        for (int tries = 0; tries < 20 && holder.empty(); ++tries) {
            holder = readHolder(fd);
            if (holder.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        close(fd);
        return false;
    }
    const std::string number = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 ||
        pwrite(fd, number.data(), number.size(), 0) != static_cast<ssize_t>(number.size())) {
        // Without the number the lock still holds; whoever finds the folder taken is told less.
    }
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    return true;
}
