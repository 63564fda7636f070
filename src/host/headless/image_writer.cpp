/*
 * Turns a frame of 32-bit pixels into a PNG or PPM file. The pixels are packed to RGB bytes,
 * encoded completely in memory and then handed to the file writer in one piece, so an encoding
 * failure never touches the target. The format is picked from the path beforehand by a separate
 * call; writeImage does not compare the two.
 */
#include "host/headless/image_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "storage/file_io.h"

namespace {

// The length test comes first because the subtraction would wrap for a text shorter than the
// ending. Case counts, so ".PNG" does not match ".png".
bool endsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// The frame as packed 8-bit red, green, blue, rows top to bottom.
std::vector<uint8_t> rgbBytes(const uint32_t* pixels, int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // The casts keep the low byte of each shift: 0x00123456 becomes 0x12, 0x34, 0x56, and the
        // top byte is dropped.
        rgb[i * 3 + 0] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    return rgb;
}

std::vector<uint8_t> ppmBytes(const std::vector<uint8_t>& rgb, int width, int height) {
    // For 320 by 240 this is "P6", "320 240" and "255" on a line each; the pixel bytes must follow
    // the last newline directly.
    const std::string header =
        "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    return bytes;
}

bool pngBytes(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& bytes,
              std::string& error) {
    // The simplified interface reports errors through its return value rather than by
    // jumping out of the caller. The first call measures, the second encodes.
    png_image image{};
    // libpng checks the version field, so it must be set before the first call.
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only stores the needed size. The row stride is width * 3 because
    // the rows are packed without padding.
    bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), width * 3,
                                        nullptr) != 0;
    if (ok) {
        bytes.resize(size);
        ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), width * 3,
                                       nullptr) != 0;
        // The second call stores the size it really wrote, and the buffer is trimmed to that.
        bytes.resize(size);
    }
    if (!ok) error = image.message;
    png_image_free(&image);
    return ok;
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
    const std::vector<uint8_t> rgb = rgbBytes(pixels, width, height);
    std::vector<uint8_t> bytes;
    if (format == ImageFormat::Ppm) {
        bytes = ppmBytes(rgb, width, height);
    } else if (std::string why; !pngBytes(rgb, width, height, bytes, why)) {
        error = prefix + why;
        return false;
    }
    // The prefix was built earlier, so no other call comes between the failed write and the
    // reading of errno.
    if (!writeFileWhole(path.c_str(), bytes.data(), bytes.size())) {
        error = prefix + std::strerror(errno);
        return false;
    }
    return true;
}
