#include "output_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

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

    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return outputError(path, "write failed");
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return outputError(path, "cannot replace the file");
    }
    return true;
}
