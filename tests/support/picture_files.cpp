/*
 * Reads two uncompressed picture formats into the same Image, packed RGB with the top row first.
 * Bitmap rows have to be flipped and their colour bytes reordered, while PPM data already has that
 * layout and is copied in one piece. A file that cannot be opened reads as no bytes and fails the
 * same checks as one of the wrong format.
 */
#include "picture_files.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::optional<Image> readBmp24(const std::filesystem::path& path) {
    const std::vector<uint8_t> b = readBytes(path);
    // Reads four bytes, lowest first, without a bounds check of its own; it is called only after
    // the file is known to hold at least 54 bytes.
    auto le32 = [&](size_t at) {
        return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                    uint32_t(b[at + 3]) << 24);
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return std::nullopt;
    Image image;
    image.width = le32(18);
    image.height = le32(22);
    const int64_t offset = le32(10);
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels are 15 bytes and take (15 + 3)
    // / 4 * 4 = 16.
    const size_t row = (static_cast<size_t>(image.width) * 3 + 3) / 4 * 4;
    // The height test also turns away top-down bitmaps, which are marked by a negative height.
    if (image.width <= 0 || image.height <= 0 || image.width > 65536 || image.height > 65536 ||
        offset < 54 || b.size() < static_cast<size_t>(offset) + row * image.height) {
        return std::nullopt;
    }
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* src = &b[static_cast<size_t>(offset) + row * (image.height - 1 - y)];
        for (int x = 0; x < image.width; ++x) {
            uint8_t* dst = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            // The file stores blue, green, red.
            dst[0] = src[x * 3 + 2];
            dst[1] = src[x * 3 + 1];
            dst[2] = src[x * 3];
        }
    }
    return image;
}

std::optional<Image> readPpm(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    size_t at = 0;
    // Returns the next header word, passing over blanks and # comments, or an empty string at the
    // end. It stops on the blank after the word without consuming it.
    auto word = [&]() {
        std::string w;
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (std::isspace(bytes[at])) {
                if (!w.empty()) break;
                ++at;
            } else {
                w += static_cast<char>(bytes[at++]);
            }
        }
        return w;
    };
    if (word() != "P6") return std::nullopt;
    Image image;
    // atoi gives 0 for a missing or non-numeric word, which the check below rejects.
    image.width = std::atoi(word().c_str());
    image.height = std::atoi(word().c_str());
    if (word() != "255" || image.width <= 0 || image.height <= 0) return std::nullopt;
    // Just one byte is skipped, because the first pixel bytes may themselves look like blanks or a
    // comment sign.
    ++at;  // the one blank after the maximum
    const size_t size = static_cast<size_t>(image.width) * image.height * 3;
    if (bytes.size() < at + size) return std::nullopt;
    image.rgb.assign(bytes.begin() + static_cast<long>(at),
                     bytes.begin() + static_cast<long>(at + size));
    return image;
}
