// make_icons FOLDER: the application icon for the desktop's icon theme, drawn from the same
// design as the window's icon at every size the theme wants, with the handset on a
// transparent ground, as FOLDER/hicolor/<N>x<N>/apps/lumetra.png, and the design itself as
// FOLDER/hicolor/scalable/apps/lumetra.svg. Every file is written whole.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "icon.h"
#include "output_file.h"

namespace {

// An 8-bit RGBA PNG of `size` x `size` pixels, rows top to bottom.
bool encodePng(int size, const std::vector<uint8_t>& rgba, std::vector<uint8_t>& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr)) {
        return false;
    }
    png.resize(bytes);
    return png_image_write_to_memory(&image, png.data(), &bytes, 0, rgba.data(), 0, nullptr) !=
           0;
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
        if (!encodePng(size, paintIconRgba(size), png)) {
            std::fprintf(stderr, "make_icons: cannot encode %s\n", name.c_str());
            return 1;
        }
        if (!writeOutputFile(folder, name, png)) return 1;
    }
    const std::string svg = iconSvg();
    return writeOutputFile(folder, "hicolor/scalable/apps/lumetra.svg",
                           std::vector<uint8_t>(svg.begin(), svg.end()))
               ? 0
               : 1;
}
