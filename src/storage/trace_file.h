// Screen traces: 16-colour bitmaps of the index plane.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kTraceFileSize = 38518;

// Writes the index plane as a trace bitmap; 1, or 0 on failure.
int32_t writeTraceBitmap(const char* path);
// Draws a trace bitmap into the framebuffer (and the index plane unless frozen); 1, or 0.
int32_t readTraceBitmap(const char* path);
