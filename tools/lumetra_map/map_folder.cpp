/*
 * Builds a new map in a folder of its own beside the store's map/ and swaps it in by renaming, so
 * the old map stays in place while files are being written. The calls go in order: begin once,
 * write for each file, then finish, or abandon to drop the new folder. They share the paths that
 * begin puts in MapFolder, and failures come back as false with a text in error.
 */
#include "map_folder.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string pidSuffix() {
    return std::to_string(static_cast<long>(getpid()));
}

bool failed(std::string& error, const std::string& what, const std::error_code& ec) {
    error = what + ": " + ec.message();
    return false;
}

}  // namespace

bool beginMapFolder(const std::string& store, MapFolder& folder, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(store, ec)) {
        error = "the store " + store + " is no folder";
        return false;
    }
    folder.store = store;
    folder.fresh = (fs::path(store) / ("map.new-" + pidSuffix())).string();
    folder.spill = (fs::path(folder.fresh) / ".spill").string();
    // Leftovers of an earlier run with the same process id must go, because create_directories
    // returns false for a folder that already exists.
    fs::remove_all(folder.fresh, ec);
    if (!fs::create_directories(folder.spill, ec)) {
        return failed(error, "cannot make " + folder.spill, ec);
    }
    return true;
}

bool writeMapFile(const MapFolder& folder, const std::string& path,
                  const std::vector<uint8_t>& bytes, std::string& error) {
    // "map/..." names the file under the new folder.
    const fs::path target = fs::path(folder.fresh) / fs::path(path).lexically_relative("map");
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return failed(error, "cannot make " + target.parent_path().string(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the one test after it catches a failed open, write or flush.
    out.close();
    if (!out) {
        error = "cannot write " + target.string();
        return false;
    }
    return true;
}

bool finishMapFolder(const MapFolder& folder, const std::string& name, std::string& error) {
    std::error_code ec;
    // The spill folder lies inside the new folder and would otherwise move into map/ with it.
    fs::remove_all(folder.spill, ec);
    const std::string info = name + "\n";
    if (!writeMapFile(folder, "map/" + name + ".inf", std::vector<uint8_t>(info.begin(), info.end()),
                      error)) {
        return false;
    }
    const fs::path map = fs::path(folder.store) / "map";
    const fs::path old = fs::path(folder.store) / ("map.old-" + pidSuffix());
    // symlink_status does not follow links, so even a dangling link named map is found and moved
    // aside.
    const bool hadMap = fs::exists(fs::symlink_status(map, ec));
    if (hadMap) {
        fs::remove_all(old, ec);
        fs::rename(map, old, ec);
        if (ec) return failed(error, "cannot move the old " + map.string() + " aside", ec);
    }
    fs::rename(folder.fresh, map, ec);
    if (ec) {
        // A separate code keeps ec, the reason for the failed swap, for the message.
        std::error_code back;
        if (hadMap) fs::rename(old, map, back);
        return failed(error, "cannot put the new map in place of " + map.string(), ec);
    }
    if (hadMap) fs::remove_all(old, ec);
    return true;
}

void abandonMapFolder(const MapFolder& folder) {
    std::error_code ec;
    // fresh is empty if begin refused the store, and then there is nothing to remove.
    if (!folder.fresh.empty()) fs::remove_all(folder.fresh, ec);
}
