/*
 * Checks the packed byte form of a track log entry, by fixed offsets and by decoding it again, and
 * the values of a cleared result.
 */
#include "runtime/detector_result.h"

#include <gtest/gtest.h>

namespace {

TEST(TrackEntry, BytesLieAtTheirOffsetsAndReadBack) {
    TrackEntry e{};
    e.result.bandState[0] = 2;
    e.result.bandState[2] = 1;
    e.result.levelDb[0] = -23;
    e.result.delayNs[1] = -200000;
    e.x = -10025769;
    e.y = 3474570;
    e.latitude = 29940414;
    e.longitude = -90063021;
    e.clock = {2026, 3, 2, 8, 5, 9, 4};
    uint8_t bytes[kTrackEntryBytes];
    encodeTrackEntry(e, bytes);

    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[3], 0xE9);  // -23, little-endian
    EXPECT_EQ(bytes[4], 0xFF);
    // Three state bytes and three two-byte levels put the delays at 9, so the second four-byte
    // delay starts at 13.
    EXPECT_EQ(bytes[13], 0xC0);  // -200000 = 0xFFFCF2C0
    EXPECT_EQ(bytes[16], 0xFF);
    // 2026 is 0x07EA, so the low byte 0xEA comes first and 0x07 follows.
    EXPECT_EQ(bytes[37], 2026 & 0xFF);
    EXPECT_EQ(bytes[38], 2026 >> 8);
    EXPECT_EQ(bytes[41], 8);
    EXPECT_EQ(bytes[44], 4);

    const TrackEntry back = decodeTrackEntry(bytes);
    EXPECT_EQ(back.result.levelDb[0], -23);
    EXPECT_EQ(back.result.delayNs[1], -200000);
    EXPECT_EQ(back.x, e.x);
    EXPECT_EQ(back.longitude, e.longitude);
    EXPECT_EQ(back.clock.second, 9);
    EXPECT_EQ(back.clock.lteLevel, 4);
}

// A level of 0 would read as a real measurement, hence -90.
TEST(DetectorResult, ClearedMeansUnmeasuredAtMinus90) {
    const DetectorResult r = clearedDetectorResult();
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(r.bandState[b], 0);
        EXPECT_EQ(r.levelDb[b], -90);
        EXPECT_EQ(r.delayNs[b], 0);
    }
}

}  // namespace
