// The receiver's integer FFT.
#pragma once

#include <cstdint>

// Transforms n complex values (real, imaginary interleaved, n a power of two) in place;
// sign +1 forward, -1 inverse, which also divides every part by n.
void fftInPlace(int32_t* data, int n, int sign);
