#include "host/window/screenshots.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/headless/image_writer.h"
#include "runtime/display_state.h"

std::string newTimedPath(const char* folder, const char* kind, const char* ending,
                         std::string& error) {
    if (mkdir(folder, 0777) != 0 && errno != EEXIST) {
        error = std::string("cannot make '") + folder + "': " + std::strerror(errno);
        return "";
    }
    struct stat made {};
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
        if (lstat(path.c_str(), &info) == 0) continue;
        if (errno == ENOENT) return path;
        error = "cannot use '" + path + "': " + std::strerror(errno);
        return "";
    }
    error = "too many files named " + base + "*" + ending;
    return "";
}

bool writeScreenShot(const std::vector<uint32_t>& frame, const std::string& path,
                     std::string& error) {
    ImageFormat format = ImageFormat::Png;
    imageFormatForPath(path, format);
    return writeImage(path, format, frame.data(), kScreenWidth, kScreenHeight, error);
}

std::string saveScreenShot(const std::vector<uint32_t>& frame) {
    std::string error;
    const std::string path = newTimedPath("screenshots", "screen", ".png", error);
    if (path.empty() || !writeScreenShot(frame, path, error)) {
        std::fprintf(stderr, "lumetra: cannot save a screenshot: %s\n", error.c_str());
        return "";
    }
    std::fprintf(stderr, "lumetra: screenshot saved to %s\n", path.c_str());
    return path;
}

void saveWindowShot(const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
    std::string error;
    const std::string path = newTimedPath("screenshots", "window", ".png", error);
    if (path.empty() || pixels.size() != static_cast<size_t>(width) * height ||
        !writeImage(path, ImageFormat::Png, pixels.data(), width, height, error)) {
        std::fprintf(stderr, "lumetra: cannot save the window: %s\n",
                     error.empty() ? SDL_GetError() : error.c_str());
        return;
    }
    std::fprintf(stderr, "lumetra: window saved to %s\n", path.c_str());
}
