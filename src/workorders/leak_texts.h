// The texts shown for a leak: status, comment and field strength, and the report codes the
// server takes for the statuses.
#pragma once

#include <cstdint>

inline constexpr int kLeakStatusCount = 6;

// "Open", "Closed<20", "Closed<10", "Closed<5", "Closed<2", "Closed no leak".
extern const char* const kLeakStatusTexts[kLeakStatusCount];

// Text of `status`; "" for a status outside 0..5.
const char* leakStatusText(uint8_t status);
// Report code of `status`: -1, 20, 10, 5, 2 or 1; -1 (open) for a status outside 0..5.
int8_t reportCode(uint8_t status);

// Field strength in uV/m of a level in dB relative to 1 mV/m, truncated; levels too high for
// 32 bits give the largest value.
int32_t fieldStrengthUv(int32_t levelDb);
// Blanks that right-align a field strength: one for each of 1000, 100 and 10 it is below.
int32_t alignmentBlanks(int32_t value);
// Comment `index` of the comment list; "" when the index lies outside the list.
const char* commentText(int32_t index);
