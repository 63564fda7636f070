/*
 * Picks an unused, time-stamped path in a folder it makes when needed. The file itself is not
 * created here, so the name counts as taken only once the caller has written it.
 */
#include "host/window/screenshots.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

std::string newTimedPath(const char* folder, const char* kind, const char* ending,
                         std::string& error) {
    if (mkdir(folder, 0777) != 0 && errno != EEXIST) {
        error = std::string("cannot make '") + folder + "': " + std::strerror(errno);
        return "";
    }
    struct stat made {};
    // EEXIST also comes back when a plain file has the folder's name, so the kind is checked here.
    if (stat(folder, &made) != 0 || !S_ISDIR(made.st_mode)) {
        error = std::string("'") + folder + "' is not a folder";
        return "";
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
    const std::string base = std::string(folder) + "/" + kind + "-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        const std::string path = base + (n == 1 ? "" : "-" + std::to_string(n)) + ending;
        struct stat info {};
        // lstat does not follow links, so a dangling link still counts as a taken name.
        if (lstat(path.c_str(), &info) == 0) continue;
        if (errno == ENOENT) return path;
        error = "cannot use '" + path + "': " + std::strerror(errno);
        return "";
    }
    error = "too many files named " + base + "*" + ending;
    return "";
}
