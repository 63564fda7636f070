// One instrument to a working directory. Two on one folder would lose each other's data
// without a word: one's settings written over the other's at shut-down, a PC's unfinished
// write cleared away by the other's power-on, two traces saved under one name. A desktop
// shell therefore holds the folder's lock file (storage/store_lock_file.h) for as long as it
// runs; the kernel lets it go when the process ends, however it ends.
#pragma once

#include <string>

class WorkingDirectoryLock {
public:
    WorkingDirectoryLock() = default;
    ~WorkingDirectoryLock();
    WorkingDirectoryLock(const WorkingDirectoryLock&) = delete;
    WorkingDirectoryLock& operator=(const WorkingDirectoryLock&) = delete;

    // Takes the lock of folder `dir` (its lock file made when missing) and writes this
    // process's number into it. False when another process holds it: `holder` is then that
    // process's number, or empty when it cannot be read. True as well when the folder can
    // keep no lock file (a folder that is not there yet or cannot be written: nothing of
    // this instrument's lands there then either).
    bool take(const std::string& dir, std::string& holder);
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
