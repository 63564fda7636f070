// The leak delay to a fraction of a trace sample, from the correlation peak.
#pragma once

#include <cstdint>

// How the interpolated peak was found: the window start, the index of the largest
// interpolated power (0..255, one index per 1/32 sample) and the half-power edges.
struct DelaySearch {
    int32_t windowStart;
    int32_t maxIndex;
    int32_t leftEdge;
    int32_t rightEdge;
    bool edgesFound;  // false: the search met a zero power or the array's end
    double delayUs;
};

// The full search for the peak near sample p of a 7200-sample trace.
DelaySearch searchDelay(int32_t p, const int32_t* trace);

// The peak position in microseconds (sample k stands for k x 0.1 us).
double estimateDelay(int32_t p, const int32_t* trace);
