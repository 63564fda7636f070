// The receiver's level correction per channel-plan index, in dB: a fact of the front end
// that the measurement corrects for and the scenario's receiver model puts in.
#pragma once

inline constexpr int kLevelCorrectionEntries = 126;

// Measured flatness of the receiver's front end, indexed by channel-plan index.
extern const double levelCorrection[kLevelCorrectionEntries];

// The correction of one channel; channels past the table have none (0 dB).
double levelCorrectionDb(int channel);
