// Finding a channel of the plan by its rounded frequency.
#pragma once

#include <cstdint>

// The last channel of the plan whose rounded frequency is `kHz`; -1 when none is, or when
// `kHz` is 0 (nothing offered).
int32_t lastChannelAtKhz(int32_t kHz);
// The same for a frequency in Hz: the rounded frequency times 1000 must equal `hz`.
int32_t lastChannelAtHz(int64_t hz);
