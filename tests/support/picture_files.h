// Pictures as tests look at them: RGB rows top to bottom, read from the 24-bit bitmaps the
// build generates and the binary PPMs shells and tools write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom

    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// A 24-bit bottom-up Windows bitmap; nothing for any other file.
std::optional<Image> readBmp24(const std::filesystem::path& path);
// A binary PPM (P6, maximum 255); nothing for any other file.
std::optional<Image> readPpm(const std::filesystem::path& path);
