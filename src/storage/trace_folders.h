// The three folders saved screens go to, numbered as traceFolder counts them.
#pragma once

#include <cstdint>

inline constexpr uint8_t TraceFolderDetector = 1;
inline constexpr uint8_t TraceFolderScanner = 2;
inline constexpr uint8_t TraceFolderWorkOrders = 3;
inline constexpr int kTraceFolderCount = 3;

// The trace folder of traceFolder 1..3 ("trace/Leakage detector/" ...), or "" for others.
const char* traceFolderPath(uint8_t folder);
