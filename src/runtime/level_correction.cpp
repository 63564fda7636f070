// The receiver's front end is not flat: each channel of the plan gets the dB that bring its
// reading to the level at the input. The table ends at index 125; plans with more channels
// read 0 dB beyond it rather than whatever lies after the table.
#include "runtime/level_correction.h"

const double levelCorrection[kLevelCorrectionEntries] = {
    0.605, 0.84, 0.25, 0, 0.405, 1.385, 2.3, 2.18, 1.895, 1.34, 1.985, 1.665, 1.175, 1.46, 1.745,
    2.395, 2.665, 4.42, 4.185, 4.07, 3.44, 3.505, 3.205, 3.425, 3.83, 3.82, 4.39, 4.02, 4.215,
    4.495, 4.325, 4.55, 4.49, 4.67, 5.135, 4.79, 4.925, 4.265, 3.84, 3.705, 3.485, 4.155, 4.3, 4.82,
    5.47, 5.62, 6.21, 6.045, 6.14, 6.4, 6.46, 7.75, 8.905, 6.815, 5.42, 4.305, 4.605, 4.62, 5.05,
    5.645, 5.7, 6.32, 5.945, 5.875, 5.93, 5.595, 5.865, 5.245, 5.18, 5.325, 5.175, 5.57, 5.16,
    5.255, 5.575, 5.55, 6.005, 5.525, 5.52, 5.88, 5.695, 6.05, 5.46, 5.365, 5.62, 5.45, 5.845, 5.25,
    5.395, 5.565, 5.625, 6.265, 5.94, 6.345, 6.78, 6.93, 7.635, 7.135, 7.54, 8.025, 7.92, 8.475,
    7.845, 8.1, 8.46, 8.345, 9.045, 8.25,
    // 108..125: the top of the band is flat.
    8.925, 8.925, 8.925, 8.925, 8.925, 8.925, 8.925, 8.925, 8.925, 8.925, 8.925, 8.925, 8.925,
    8.925, 8.925, 8.925, 8.925, 8.925};

double levelCorrectionDb(int channel) {
    if (channel < 0 || channel >= kLevelCorrectionEntries) return 0.0;
    return levelCorrection[channel];
}
