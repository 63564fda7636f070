// Screenshots of the shown frame: 8-bit RGB PNG or binary PPM, written whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ImageFormat { Png, Ppm };

// The format a path asks for by its ending (".png" or ".ppm"); false for any other.
bool imageFormatForPath(std::string_view path, ImageFormat& format);

// Writes `width` x `height` pixels (0x00RRGGBB, rows top to bottom) to `path` through a
// temporary file in the same folder that is renamed over it at the end, so a failed write
// leaves neither a half image nor the temporary behind. False with `error` on failure.
bool writeImage(const std::string& path, ImageFormat format, const uint32_t* pixels, int width,
                int height, std::string& error);
