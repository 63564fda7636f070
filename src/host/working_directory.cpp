/*
 * Finds the user's data folder and the installed store, each through one function that works on
 * given values and one that gathers them from the system and passes them on. Nothing is created
 * here.
 */
#include "host/working_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

// The install layout's path from the programs' folder to the default store, set by the build
// (for example "../share/lumetra-filestore").
#ifndef LUMETRA_STORE_FROM_BINDIR
#error "LUMETRA_STORE_FROM_BINDIR must name the installed store relative to the bin folder"
#endif

std::string defaultWorkingDirectory(const char* xdgDataHome, const char* home) {
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return std::string(xdgDataHome) + "/lumetra";
    }
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/lumetra";
    return "";
}

std::string defaultWorkingDirectory() {
    const char* home = std::getenv("HOME");
    // A relative HOME counts as missing, since the other overload would reject it.
    if (home == nullptr || home[0] != '/') {
        const passwd* account = getpwuid(getuid());
        home = account != nullptr ? account->pw_dir : nullptr;
    }
    return defaultWorkingDirectory(std::getenv("XDG_DATA_HOME"), home);
}

std::string installedStore(const std::string& programPath) {
    const size_t slash = programPath.rfind('/');
    // "/opt/x/bin/prog" gives "/opt/x/bin"; a bare "prog" gives ".".
    const std::string folder = slash == std::string::npos ? "." : programPath.substr(0, slash);
    const std::string store = folder + "/" + LUMETRA_STORE_FROM_BINDIR;
    // Said without the "bin/.." when it is there.
    char resolved[PATH_MAX];
    return realpath(store.c_str(), resolved) != nullptr ? std::string(resolved) : store;
}

std::string installedStore() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path without an error, so a completely filled buffer is treated as a
    // failure.
    if (n <= 0 || static_cast<size_t>(n) == sizeof path) return "";
    return installedStore(std::string(path, static_cast<size_t>(n)));
}
