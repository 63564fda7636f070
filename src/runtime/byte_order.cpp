/*
 * Moves integers between memory and little-endian buffers by shifting single bytes, so neither the
 * host's byte order nor alignment matters. The reader checks what is left before touching the data
 * and advances pos only on success, while the writer appends to its vector. The put and get
 * functions check no bounds: the caller must supply 2, 4 or 8 bytes.
 */
#include "runtime/byte_order.h"

#include <cstring>

bool ByteReader::u8(uint8_t& v) {
    if (remaining() < 1) return false;
    v = data[pos++];
    return true;
}

bool ByteReader::u16(uint16_t& v) {
    if (remaining() < 2) return false;
    v = getLe16(data + pos);
    pos += 2;
    return true;
}

bool ByteReader::i16(int16_t& v) {
    uint16_t u;
    if (!u16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
}

bool ByteReader::i32(int32_t& v) {
    if (remaining() < 4) return false;
    v = static_cast<int32_t>(getLe32(data + pos));
    pos += 4;
    return true;
}

bool ByteReader::bytes(void* out, size_t n) {
    if (remaining() < n) return false;
    // With n 0 the pointers may be null, which memcpy does not allow even for no bytes.
    if (n > 0) std::memcpy(out, data + pos, n);
    pos += n;
    return true;
}

bool ByteReader::skip(size_t n) {
    if (remaining() < n) return false;
    pos += n;
    return true;
}

void ByteWriter::u16(uint16_t v) {
    uint8_t b[2];
    putLe16(b, v);
    bytes(b, 2);
}

void ByteWriter::i16(int16_t v) {
    u16(static_cast<uint16_t>(v));
}

void ByteWriter::i32(int32_t v) {
    uint8_t b[4];
    putLe32(b, static_cast<uint32_t>(v));
    bytes(b, 4);
}

void ByteWriter::bytes(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

void putLe16(uint8_t* p, uint16_t v) {
    // Low byte first: 0x1234 is stored as 34 12.
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void putLe64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t getLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t getLe32(const uint8_t* p) {
    // Each byte is widened before the shift; as a promoted int, a top byte of 0x80 or more shifted
    // by 24 would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t getLe64(const uint8_t* p) {
    return static_cast<uint64_t>(getLe32(p)) | (static_cast<uint64_t>(getLe32(p + 4)) << 32);
}
