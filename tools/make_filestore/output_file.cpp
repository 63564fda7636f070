/*
 * Writes files and folders below a target folder and records each success, with its parent
 * folders, in one set shared by the whole process. removeOtherOutputs compares the tree on disk
 * with that set, so it must run after the last write and be given the folder in the same spelling:
 * paths are matched as normalised text, not resolved on disk.
 */
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "storage/file_io.h"

namespace fs = std::filesystem;

namespace {

bool outputError(const fs::path& path, const std::string& what) {
    std::fprintf(stderr, "make_filestore: %s: %s\n", path.string().c_str(), what.c_str());
    return false;
}

// What this run wrote and created, each with the folders above it.
std::set<fs::path>& outputs() {
    static std::set<fs::path> paths;
    return paths;
}

void noteOutput(const fs::path& path) {
    // Climbs from the path to its top folder. A path already in the set had its parents added with
    // it, so the climb can stop there.
    for (fs::path p = path.lexically_normal(); !p.empty() && p != p.parent_path();
         p = p.parent_path()) {
        if (!outputs().insert(p).second) break;
    }
}

}  // namespace

bool createOutputFolder(const std::string& folder, const std::string& name) {
    fs::path path = fs::path(folder) / name;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) return outputError(path, "cannot create the folder");
    noteOutput(path);
    return true;
}

bool writeOutputFile(const std::string& folder, const std::string& name,
                     const std::vector<uint8_t>& bytes) {
    fs::path path = fs::path(folder) / name;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return outputError(path.parent_path(), "cannot create the folder");

    if (!writeFileWhole(path.c_str(), bytes.data(), bytes.size())) {
        return outputError(path, std::strerror(errno));
    }
    noteOutput(path);
    return true;
}

bool removeOtherOutputs(const std::string& folder, const std::vector<std::string>& others) {
    const fs::path top = fs::path(folder).lexically_normal();
    std::set<fs::path> kept;
    for (const std::string& other : others) kept.insert((top / other).lexically_normal());
    std::vector<fs::path> leftovers;
    std::error_code ec;
    fs::recursive_directory_iterator walk(top, ec);
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        const fs::path path = walk->path().lexically_normal();
        if (kept.count(path) != 0) {
            // Another generator's folder is neither listed nor entered.
            walk.disable_recursion_pending();
        } else if (outputs().count(path) == 0) {
            // Removal waits until the walk has ended, since deleting entries under a running
            // iterator could upset it. An unknown folder is listed once and goes with its
            // contents.
            leftovers.push_back(path);
            walk.disable_recursion_pending();
        }
    }
    if (ec) return outputError(top, ec.message());
    for (const fs::path& path : leftovers) {
        fs::remove_all(path, ec);
        if (ec) return outputError(path, "cannot remove what the store no longer holds");
    }
    return true;
}
