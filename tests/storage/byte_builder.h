// Builds little-endian file contents for the device-file tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Each call appends and returns the object, so a chain such as text().i32().u8() lists a record's
// fields in file order.
struct Bytes {
    std::vector<uint8_t> v;

    Bytes& u8(uint8_t x) {
        v.push_back(x);
        return *this;
    }
    Bytes& i16(int16_t x) {
        for (int i = 0; i < 2; ++i)
            v.push_back(static_cast<uint8_t>(static_cast<uint16_t>(x) >> (8 * i)));
        return *this;
    }
    // Going through unsigned makes the shifts well defined for negatives: -4 becomes FC FF FF FF.
    Bytes& i32(int32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
        return *this;
    }
    // A text field of `size` bytes: the text, then zeros.
    Bytes& text(const std::string& s, size_t size) {
        // Text longer than `size` is cut, and text that fills the field gets no zero.
        for (size_t i = 0; i < size; ++i)
            v.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
        return *this;
    }
    Bytes& fill(size_t n, uint8_t x) {
        v.insert(v.end(), n, x);
        return *this;
    }
};

// Needs at + 3 inside `b`. The casts come before the shifts because a byte of 0x80 or more shifted
// by 24 would overflow int.
inline uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
