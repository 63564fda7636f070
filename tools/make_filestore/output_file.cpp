#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "storage/file_io.h"

namespace fs = std::filesystem;

namespace {

bool outputError(const fs::path& path, const std::string& what) {
    std::fprintf(stderr, "make_filestore: %s: %s\n", path.string().c_str(), what.c_str());
    return false;
}

}  // namespace

bool createOutputFolder(const std::string& folder, const std::string& name) {
    fs::path path = fs::path(folder) / name;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) return outputError(path, "cannot create the folder");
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
    return true;
}
