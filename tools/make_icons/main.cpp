// make_icons FOLDER: the application icon for the desktop's icon theme, drawn from the same
// design as the window's icon at every size the theme wants, as
// FOLDER/hicolor/<N>x<N>/apps/lumetra.png. Every file is written whole.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "icon.h"
#include "output_file.h"

namespace {

// An 8-bit RGB PNG of `canvas`, rows top to bottom as PNG wants them.
bool encodePng(const Canvas& canvas, std::vector<uint8_t>& png) {
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(canvas.width) * canvas.height * 3);
    for (int y = canvas.height - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.width; ++x) {
            const Rgb p = pixelAt(canvas, x, y);
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.width);
    image.height = static_cast<png_uint_32>(canvas.height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        return false;
    }
    png.resize(size);
    return png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const int size : kThemeIconSizes) {
        const std::string name = "hicolor/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps/lumetra.png";
        std::vector<uint8_t> png;
        if (!encodePng(paintIcon(size), png)) {
            std::fprintf(stderr, "make_icons: cannot encode %s\n", name.c_str());
            return 1;
        }
        if (!writeOutputFile(folder, name, png)) return 1;
    }
    return 0;
}
