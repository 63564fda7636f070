/*
 * Pins sample entries of the correction table and checks that levelCorrectionDb matches it at
 * channel 125 but answers 0 dB at 126 and 149, past its end.
 */
#include "measurement/level_correction.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelCorrection, TableValuesAndChannelsPastTheTable) {
    EXPECT_DOUBLE_EQ(levelCorrection[0], 0.605);
    EXPECT_DOUBLE_EQ(levelCorrection[3], 0.0);
    EXPECT_DOUBLE_EQ(levelCorrection[52], 8.905);
    EXPECT_DOUBLE_EQ(levelCorrection[107], 8.25);
    EXPECT_DOUBLE_EQ(levelCorrection[108], 8.925);
    EXPECT_DOUBLE_EQ(levelCorrection[125], 8.925);
    EXPECT_DOUBLE_EQ(levelCorrectionDb(125), 8.925);
    EXPECT_DOUBLE_EQ(levelCorrectionDb(126), 0.0);
    EXPECT_DOUBLE_EQ(levelCorrectionDb(149), 0.0);
}

}  // namespace
