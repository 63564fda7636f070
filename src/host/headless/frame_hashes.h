// The frame-hash log of a headless run: one line for every presented frame, with the shell's
// time and a hash of its pixels, then a line with the hash of the whole device record as the
// run leaves it. Two builds that run the same scripts into equal logs showed the same frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A 64-bit hash of `size` bytes; the same bytes give the same hash on every build and machine.
uint64_t hashBytes(const void* data, size_t size);

class FrameHashLog {
public:
    // The log goes to `path` (made absolute here, as the shell changes folder later) when
    // finished.
    explicit FrameHashLog(const std::string& path);

    // Adds the line of one presented frame, shown at `shellMs` of the shell's time.
    void frame(int64_t shellMs, const uint32_t* pixels);
    // Adds the device record's line and writes the whole log; false with `error` when the
    // file cannot be written.
    bool finish(std::string& error);

    uint64_t frames() const { return frames_; }
    // The hash of the frame presented last; 0 before the first.
    uint64_t lastFrameHash() const { return lastFrameHash_; }

private:
    std::string path_;
    std::string text_;
    uint64_t frames_ = 0;
    uint64_t lastFrameHash_ = 0;
};
