// Little-endian byte images read and written field by field: every record the instrument
// stores or exchanges is laid out through these, never by a struct's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bounded little-endian reader over a byte buffer: reads past the end fail and leave the
// destination as it was.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t pos;

    bool u8(uint8_t& v);
    bool i16(int16_t& v);
    bool u16(uint16_t& v);
    bool i32(int32_t& v);
    bool bytes(void* out, size_t n);
    bool skip(size_t n);
    size_t remaining() const { return size - pos; }
};

// Little-endian writer appending to a byte vector.
struct ByteWriter {
    std::vector<uint8_t>& out;

    void u8(uint8_t v) { out.push_back(v); }
    void i16(int16_t v);
    void u16(uint16_t v);
    void i32(int32_t v);
    void bytes(const void* data, size_t n);
};

// Fixed-offset little-endian access into a record buffer.
void putLe16(uint8_t* p, uint16_t v);
void putLe32(uint8_t* p, uint32_t v);
void putLe64(uint8_t* p, uint64_t v);
uint16_t getLe16(const uint8_t* p);
uint32_t getLe32(const uint8_t* p);
uint64_t getLe64(const uint8_t* p);
