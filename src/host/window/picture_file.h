// The window's pictures as bytes: read whole through the store's non-blocking regular-file
// reader, so that a pipe, device or folder put in bmp/ reads as a missing picture instead of
// holding the window shut, and checked before a decoder sees them, so that a bitmap whose
// header claims far more than the file holds is refused before anything is made for it.
// Nothing here touches the window system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest width or height a picture of the window may have, and the largest file.
inline constexpr int32_t kMaxPictureSide = 4096;
inline constexpr size_t kMaxPictureFileBytes = 32u << 20;

// True when `data` is a Windows bitmap a decoder can take as it stands: "BM", a known
// information header, 1 to kMaxPictureSide pixels each way, a known depth and compression,
// and, uncompressed, every row within the file.
bool plausibleBitmap(const uint8_t* data, size_t size);

// Reads `path` into `bytes`; false, with `bytes` empty, for a file that cannot be opened, is
// not a regular file, is larger than kMaxPictureFileBytes or fails plausibleBitmap.
bool readPictureFile(const char* path, std::vector<uint8_t>& bytes);
