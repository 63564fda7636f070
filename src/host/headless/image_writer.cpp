#include "host/headless/image_writer.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool endsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// The frame as packed 8-bit red, green, blue, rows top to bottom.
std::vector<uint8_t> rgbBytes(const uint32_t* pixels, int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        rgb[i * 3 + 0] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    return rgb;
}

bool writePpm(FILE* file, const std::vector<uint8_t>& rgb, int width, int height) {
    const std::string header =
        "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    return std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
           std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
}

bool writePng(FILE* file, const std::vector<uint8_t>& rgb, int width, int height,
              std::string& error) {
    // The simplified interface reports errors through its return value rather than by
    // jumping out of the caller.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const int ok = png_image_write_to_stdio(&image, file, 0, rgb.data(), width * 3, nullptr);
    if (!ok) error = image.message;
    png_image_free(&image);
    return ok != 0;
}

// Files the shell writes get the usual permissions, less the user's umask.
void applyDefaultMode(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

}  // namespace

bool imageFormatForPath(std::string_view path, ImageFormat& format) {
    if (endsWith(path, ".png")) {
        format = ImageFormat::Png;
        return true;
    }
    if (endsWith(path, ".ppm")) {
        format = ImageFormat::Ppm;
        return true;
    }
    return false;
}

bool writeImage(const std::string& path, ImageFormat format, const uint32_t* pixels, int width,
                int height, std::string& error) {
    const std::string prefix = "cannot write '" + path + "': ";
    // The temporary sits beside the target so the final rename stays within one file system.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = prefix + std::strerror(errno);
        return false;
    }
    applyDefaultMode(fd);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        error = prefix + std::strerror(errno);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }

    const std::vector<uint8_t> rgb = rgbBytes(pixels, width, height);
    std::string why;
    bool ok = format == ImageFormat::Png ? writePng(file, rgb, width, height, why)
                                         : writePpm(file, rgb, width, height);
    if (!ok && why.empty()) why = std::strerror(errno);
    if (std::fflush(file) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        unlink(temporary.c_str());
        error = prefix + why;
    }
    return ok;
}
