// Trace file names: numbered and time-stamped when saved, newest first when listed.
#pragma once

#include <cstddef>
#include <cstdint>

// folder + "n. MM.DD.YYYY hh-mm-ss" + ending, from traceCounter and the host clock;
// traceCounter grows by one. Returns false when the name does not fit `size`.
bool traceName(const char* folder, const char* ending, char* out, size_t size);
// Sorts dirList newest (highest number) first.
void sortTraceNames(int32_t count);
