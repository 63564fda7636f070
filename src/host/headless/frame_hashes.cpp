#include "host/headless/frame_hashes.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "runtime/device_state.h"
#include "runtime/display_state.h"
#include "storage/file_io.h"

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

uint64_t rotate(uint64_t x, int bits) {
    return (x << bits) | (x >> (64 - bits));
}

// One lane's step over the next eight bytes.
uint64_t mixLane(uint64_t lane, uint64_t word) {
    return rotate(lane + word * kPrime2, 31) * kPrime1;
}

uint64_t finalMix(uint64_t h) {
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime1;
    h ^= h >> 32;
    return h;
}

uint64_t readWord(const unsigned char* p, size_t n) {
    uint64_t word = 0;
    for (size_t i = 0; i < n; ++i) word |= static_cast<uint64_t>(p[i]) << (8 * i);
    return word;
}

}  // namespace

uint64_t hashBytes(const void* data, size_t size) {
    // Four lanes over 32-byte blocks keep the hash of a frame cheap beside drawing it.
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        for (int l = 0; l < 4; ++l) lanes[l] = mixLane(lanes[l], readWord(bytes + at + 8 * l, 8));
    }
    uint64_t h = static_cast<uint64_t>(size) * kPrime1;
    for (uint64_t lane : lanes) h = rotate(h ^ mixLane(0, lane), 27) * kPrime1 + kPrime2;
    for (; at < size; at += 8) {
        const size_t n = size - at < 8 ? size - at : 8;
        h = rotate(h ^ mixLane(0, readWord(bytes + at, n)), 27) * kPrime1 + kPrime2;
    }
    return finalMix(h);
}

FrameHashLog::FrameHashLog(const std::string& path)
    : path_(std::filesystem::absolute(path).string()) {}

void FrameHashLog::frame(int64_t shellMs, const uint32_t* pixels) {
    lastFrameHash_ = hashBytes(pixels, kScreenPixels * sizeof *pixels);
    char line[64];
    std::snprintf(line, sizeof line, "%" PRIu64 " %" PRId64 " %016" PRIx64 "\n", frames_, shellMs,
                  lastFrameHash_);
    text_ += line;
    ++frames_;
}

bool FrameHashLog::finish(std::string& error) {
    // The record's one pointer names a profile path by its address, which moves from run to
    // run: the path it points at stands in its place.
    static DeviceState record;
    record = device;
    const std::string profilePath = record.files.profilePath ? record.files.profilePath : "";
    record.files.profilePath = nullptr;
    const uint64_t hash = hashBytes(&record, sizeof record) ^
                          rotate(hashBytes(profilePath.data(), profilePath.size()), 17);
    char line[64];
    std::snprintf(line, sizeof line, "device %016" PRIx64 "\n", hash);
    text_ += line;
    if (writeFileWhole(path_.c_str(), reinterpret_cast<const uint8_t*>(text_.data()),
                       text_.size())) {
        return true;
    }
    error = "cannot write the frame hashes to '" + path_ + "': " + std::strerror(errno);
    return false;
}
