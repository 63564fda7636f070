// CRC-32 as zip, PNG and zlib compute it (the reflected polynomial 0xEDB88320), taken over
// bytes in pieces: the checksum a recording names a scenario by.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of `size` bytes at `bytes` following `crc`, the CRC-32 of what came before them
// (0 for nothing).
uint32_t crc32Update(uint32_t crc, const void* bytes, size_t size);
