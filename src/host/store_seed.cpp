#include "host/store_seed.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "storage/file_io.h"

namespace {

void fault(SeedOutcome& outcome, const std::string& path, int error) {
    outcome.faults.push_back(path + ": " + std::strerror(error));
}

// Makes `path` and its missing parents, 0700: the working directory holds the instrument's
// access code and settings.
bool makeFolders(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        struct stat info {};
        if (stat(part.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) continue;
            errno = ENOTDIR;
            return false;
        }
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Copies `from` into a temporary file beside `to` (named as every whole-file write names
// its temporary files, so power-on clears one a crash left behind), then moves it to `to`
// unless something has taken that name meanwhile. False with errno set on a failure; true
// with `placed` false when the name was taken.
bool copyWhole(const std::string& from, const std::string& to, mode_t mode, bool& placed) {
    placed = false;
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string temp = temporaryPathFor(to);
    const int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        close(in);
        errno = error;
        return false;
    }
    bool ok = fchmod(out, mode & 0777) == 0;
    uint8_t chunk[65536];
    while (ok) {
        const ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeFileBytes(out, chunk, static_cast<size_t>(n));
    }
    int error = errno;
    close(in);
    if (close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        // Never replaces: a name that appeared after the look is the user's.
        if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            placed = true;
            return true;
        }
        error = errno;
        if (error == EINVAL) {
            // A file system without the no-replace move: a hard link refuses a taken name too.
            if (link(temp.c_str(), to.c_str()) == 0) {
                placed = true;
            } else {
                error = errno;
            }
        }
        ok = placed || error == EEXIST;
    }
    unlink(temp.c_str());
    errno = error;
    return ok;
}

// The names in folder `path`, sorted, without "." and "..".
bool listNames(const std::string& path, std::vector<std::string>& names) {
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return false;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    return true;
}

// Deeper than any store goes; a store folder linked into itself stops here.
constexpr int kMostLevels = 32;

void seedFolder(const std::string& store, const std::string& dir, int level,
                SeedOutcome& outcome) {
    if (level > kMostLevels) {
        fault(outcome, store, ELOOP);
        return;
    }
    std::vector<std::string> names;
    if (!listNames(store, names)) {
        fault(outcome, store, errno);
        return;
    }
    for (const std::string& name : names) {
        const std::string from = store + "/" + name;
        const std::string to = dir + "/" + name;
        struct stat source {};
        if (stat(from.c_str(), &source) != 0) {
            fault(outcome, from, errno);
            continue;
        }
        struct stat there {};
        const bool exists = lstat(to.c_str(), &there) == 0;
        if (S_ISDIR(source.st_mode)) {
            if (!exists) {
                if (mkdir(to.c_str(), 0777) != 0 && errno != EEXIST) {
                    fault(outcome, to, errno);
                    continue;
                }
            } else if (stat(to.c_str(), &there) != 0 || !S_ISDIR(there.st_mode)) {
                fault(outcome, to, ENOTDIR);
                continue;
            }
            seedFolder(from, to, level + 1, outcome);
        } else if (S_ISREG(source.st_mode) && !exists) {
            bool placed = false;
            if (!copyWhole(from, to, source.st_mode, placed)) {
                fault(outcome, to, errno);
            } else if (placed) {
                ++outcome.added;
            }
        }
    }
}

// `path` as it really is, links followed; the parts that do not exist yet are taken as the
// folders seeding will make there. Empty when it cannot be resolved.
std::string realPathToBe(const std::string& path) {
    if (path.empty()) return "";
    std::string probe = path;
    std::vector<std::string> missing;  // the parts after `probe`, last first
    for (;;) {
        char* real = realpath(probe.c_str(), nullptr);
        if (real != nullptr) {
            std::string resolved = real;
            std::free(real);
            for (auto part = missing.rbegin(); part != missing.rend(); ++part) {
                if (part->empty() || *part == ".") continue;
                if (*part == "..") {
                    // The part before it is a folder seeding will make: this is its parent.
                    const size_t slash = resolved.rfind('/');
                    resolved.resize(slash == 0 ? 1 : slash);
                } else {
                    resolved += resolved == "/" ? *part : "/" + *part;
                }
            }
            return resolved;
        }
        if (errno != ENOENT) return "";
        while (probe.size() > 1 && probe.back() == '/') probe.pop_back();
        const size_t slash = probe.rfind('/');
        if (slash == std::string::npos) {
            missing.push_back(probe);
            probe.assign(1, '.');
        } else {
            missing.push_back(probe.substr(slash + 1));
            probe.resize(slash == 0 ? 1 : slash);
        }
    }
}

// True when real path `inner` lies inside real path `outer`, not when they are the same.
bool liesInside(const std::string& inner, const std::string& outer) {
    if (outer == "/") return inner.size() > 1;
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           inner[outer.size()] == '/';
}

}  // namespace

std::string nestingFault(const std::string& store, const std::string& dir) {
    const std::string realStore = realPathToBe(store);
    const std::string realDir = realPathToBe(dir);
    if (realStore.empty() || realDir.empty()) return "";
    if (liesInside(realDir, realStore)) {
        return "the working directory lies inside the store " + store;
    }
    if (liesInside(realStore, realDir)) {
        return "the store " + store + " lies inside the working directory";
    }
    return "";
}

bool makeWorkingDirectory(const std::string& dir) {
    if (dir.empty()) {
        errno = ENOENT;
        return false;
    }
    return makeFolders(dir);
}

SeedOutcome seedWorkingDirectory(const std::string& store, const std::string& dir) {
    SeedOutcome outcome;
    struct stat info {};
    if (stat(store.c_str(), &info) != 0) {
        fault(outcome, store, errno);
        return outcome;
    }
    if (!S_ISDIR(info.st_mode)) {
        fault(outcome, store, ENOTDIR);
        return outcome;
    }
    if (const std::string nested = nestingFault(store, dir); !nested.empty()) {
        outcome.faults.push_back(dir + ": " + nested);
        return outcome;
    }
    if (!makeWorkingDirectory(dir)) {
        fault(outcome, dir, errno);
        return outcome;
    }
    outcome.ready = true;
    seedFolder(store, dir, 0, outcome);
    return outcome;
}

bool seedAndReport(const char* program, const std::string& store, const std::string& dir) {
    const SeedOutcome outcome = seedWorkingDirectory(store, dir);
    if (outcome.added > 0) {
        std::printf("%s: %d new %s in %s from %s\n", program, outcome.added,
                    outcome.added == 1 ? "file" : "files", dir.c_str(), store.c_str());
        std::fflush(stdout);
    }
    constexpr size_t kMostShown = 5;
    for (size_t i = 0; i < outcome.faults.size() && i < kMostShown; ++i) {
        std::fprintf(stderr, "%s: cannot seed %s\n", program, outcome.faults[i].c_str());
    }
    if (outcome.faults.size() > kMostShown) {
        std::fprintf(stderr, "%s: ... and %zu more that cannot be seeded\n", program,
                     outcome.faults.size() - kMostShown);
    }
    return outcome.ready;
}
