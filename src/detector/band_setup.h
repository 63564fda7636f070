// The detector's three band slots, set up from the detector settings on every entry.
#pragma once

#include <cstdint>

// Copies the bands' modes and channels from the settings, counts them, picks the first
// active band, derives the OFDM or pilot carrier and clears the results.
void setUpBands();

// First carrier in Hz of a band: the first harmonic for OFDM, the pilot's lower carrier
// for a pilot band, 0 for QAM and off.
int32_t firstCarrierHz(int band);
