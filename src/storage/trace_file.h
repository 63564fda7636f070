// Screen traces: 16-colour bitmaps of the index plane.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kTraceFileSize = 38518;

// Writes the index plane as a trace bitmap; 1, or 0 on failure.
int32_t writeTraceBitmap(const char* path);
// Draws a trace bitmap into the framebuffer (and the index plane unless frozen); 1, or 0.
int32_t readTraceBitmap(const char* path);
// folder + "n. MM.DD.YYYY hh-mm-ss" + ending, from traceCounter and the host clock;
// traceCounter grows by one. Returns false when the name does not fit `size`.
bool traceName(const char* folder, const char* ending, char* out, size_t size);
// Sorts dirList newest (highest number) first.
void sortTraceNames(int32_t count);
