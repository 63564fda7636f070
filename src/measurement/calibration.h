// Calibration offsets that turn raw receiver numbers into dBmV/m, and the scanner's offset.
#pragma once

// The scanner's level offset: 4 dB less the receiver's 2^28 full scale.
double scannerLevelOffsetDb();

// Fills qamCalibration, ofdmCalibration and the scanner's levelOffsetDb.
void computeCalibration();
