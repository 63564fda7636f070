// The window at a scale: sizes, the way back to the face's coordinates and the scaled picture.
#include "host/window/window_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "host/key_table.h"

namespace {

TEST(WindowScale, ScaleOptionTakesDecimalsFromHalfToFour) {
    for (const char* good : {"0.5", "0.75", "1", "2", "4", "4.0", "1.25"}) {
        double scale = 0;
        EXPECT_TRUE(parseScale(good, scale)) << good;
    }
    double scale = 0;
    ASSERT_TRUE(parseScale("0.75", scale));
    EXPECT_EQ(scale, 0.75);
    for (const char* bad :
         {"", "0.49", "4.01", "0", "-1", "abc", "2x", "1e0", "nan", "inf", ".", "1,5", " 2"}) {
        EXPECT_FALSE(parseScale(bad, scale)) << bad;
    }
}

// At any scale a click on a key's centre as the window shows it presses that key: the window
// pixel maps back into the face's coordinates, where the key table's hit test lives.
TEST(WindowScale, ClickAtEveryScaledKeyCentrePressesThatKey) {
    for (double scale : {0.5, 0.6, 0.75, 0.76, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0}) {
        for (const FaceKey& key : kFaceKeys) {
            const int32_t x = faceCoordinate(scaledLength(key.centre.x, scale), scale);
            const int32_t y = faceCoordinate(scaledLength(key.centre.y, scale), scale);
            EXPECT_EQ(keyAtPoint(x, y), key.code) << "scale " << scale << " key " << key.code;
        }
    }
    // Every window pixel of a doubled face covers one face pixel.
    EXPECT_EQ(faceCoordinate(0, 2), 0);
    EXPECT_EQ(faceCoordinate(1, 2), 0);
    EXPECT_EQ(faceCoordinate(2, 2), 1);
    EXPECT_EQ(faceCoordinate(1229, 2), 614);
    EXPECT_EQ(faceCoordinate(460, 0.75), 614);
}

TEST(WindowScale, DefaultScaleIsTheLargestBelowOneThatFits) {
    struct Case {
        const char* display;
        int32_t frameWidth, frameHeight, usableWidth, usableHeight;
        double scale;
        int32_t height;
    };
    const Case cases[] = {
        {"a 1366 x 768 display without a window frame", 0, 0, 1366, 768, 0.76, 760},
        {"1280 x 800 with a 37-pixel caption", 0, 37, 1280, 800, 0.76, 760},
        {"1920 x 1080 under a panel and a caption", 2, 70, 1920, 1040, 0.97, 970},
        {"a narrow portrait display", 0, 0, 500, 1200, 0.81, 810},
        {"one that fits 1:1", 0, 30, 1920, 1200, 1, 1000},
        {"a 4K display", 0, 30, 3840, 2100, 1, 1000},
        {"a tiny one", 0, 0, 320, 240, 0.5, 500},
    };
    for (const Case& c : cases) {
        const double scale =
            fittingScale(615, 1000, c.frameWidth, c.frameHeight, c.usableWidth, c.usableHeight);
        EXPECT_EQ(scale, c.scale) << c.display;
        EXPECT_EQ(scaledLength(1000, scale), c.height) << c.display;
    }
}

TEST(WindowScale, WholeFactorsRepeatPixelsAndOthersBlendInIntegerSteps) {
    EXPECT_TRUE(isWholeScale(2));
    EXPECT_FALSE(isWholeScale(0.75));
    EXPECT_FALSE(isWholeScale(1.5));

    // Doubled: each pixel a 2 x 2 block.
    const uint32_t two[4] = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    std::vector<uint32_t> doubled(16);
    scalePixels(two, 2, 2, doubled.data(), 4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(doubled[y * 4 + x], two[(y / 2) * 2 + x / 2]) << x << "," << y;
        }
    }

    // Halved: each pixel the mean of the 2 x 2 block it covers.
    const uint32_t four[16] = {0x000000, 0x000000, 0xFF0000, 0xFF0000, 0x000000, 0x000000,
                               0xFF0000, 0x0000FF, 0xFFFFFF, 0x000000, 0x00FF00, 0x00FF00,
                               0x000000, 0xFFFFFF, 0x00FF00, 0x00FF00};
    uint32_t half[4] = {};
    scalePixels(four, 4, 4, half, 2, 2);
    EXPECT_EQ(half[0], 0x000000u);
    EXPECT_EQ(half[1], 0xBF0040u);  // three quarters red, one quarter blue
    EXPECT_EQ(half[2], 0x808080u);
    EXPECT_EQ(half[3], 0x00FF00u);

    // One and a half times: the middle pixel lies half way between black and white.
    const uint32_t blackWhite[2] = {0x000000, 0xFFFFFF};
    uint32_t three[3] = {};
    scalePixels(blackWhite, 2, 1, three, 3, 1);
    EXPECT_EQ(three[0], 0x000000u);
    EXPECT_EQ(three[1], 0x808080u);
    EXPECT_EQ(three[2], 0xFFFFFFu);

    // A plain colour stays that colour at any size.
    std::vector<uint32_t> plain(615 * 1000, 0x3C6EC8);
    std::vector<uint32_t> scaled(461 * 750);
    scalePixels(plain.data(), 615, 1000, scaled.data(), 461, 750);
    for (uint32_t p : scaled) ASSERT_EQ(p, 0x3C6EC8u);
}

// A picture of `width` x `height` pixels, each a colour of its own.
std::vector<uint32_t> noise(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (uint32_t& p : pixels) p = random() & 0xFFFFFF;
    return pixels;
}

struct ScaleCase {
    int32_t toWidth, toHeight;
};
// A 31 x 23 picture halved, at three quarters, at the laptop's 0.76, one and a half times,
// doubled, tripled and at four times.
constexpr int32_t kFromWidth = 31;
constexpr int32_t kFromHeight = 23;
constexpr ScaleCase kScales[] = {{16, 12}, {23, 17}, {24, 17}, {47, 35},
                                 {62, 46}, {93, 69}, {124, 92}};

// Scaled within a rectangle, each pixel there is the one the whole picture's scaling gives,
// and no pixel outside it is written.
TEST(WindowScale, ScalingWithinARectangleGivesTheWholePicturesPixelsThereAndNoneElsewhere) {
    const std::vector<uint32_t> from = noise(kFromWidth, kFromHeight, 1);
    for (const ScaleCase& c : kScales) {
        SCOPED_TRACE(std::to_string(c.toWidth) + " x " + std::to_string(c.toHeight));
        std::vector<uint32_t> whole(static_cast<size_t>(c.toWidth) * c.toHeight);
        scalePixels(from.data(), kFromWidth, kFromHeight, whole.data(), c.toWidth, c.toHeight);
        const PixelRect within = {c.toWidth / 3, c.toHeight / 4, c.toWidth / 2, c.toHeight / 2};
        constexpr uint32_t kUntouched = 0xFF000000;
        std::vector<uint32_t> part(whole.size(), kUntouched);
        scalePixelsWithin(from.data(), kFromWidth, kFromHeight, part.data(), c.toWidth, c.toHeight,
                          within);
        int wrong = 0;
        for (int32_t y = 0; y < c.toHeight; ++y) {
            for (int32_t x = 0; x < c.toWidth; ++x) {
                const bool inside = x >= within.x && x < within.x + within.width && y >= within.y &&
                                    y < within.y + within.height;
                const size_t i = static_cast<size_t>(y) * c.toWidth + x;
                wrong += part[i] != (inside ? whole[i] : kUntouched);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Every pixel of the scaled picture that a change of a rectangle of the picture changes lies
// in the rectangle scaledRect gives; at whole scales that is the rectangle's blocks exactly.
TEST(WindowScale, TheScaledRectangleHoldsEveryPixelAChangeThereChanges) {
    const std::vector<uint32_t> before = noise(kFromWidth, kFromHeight, 2);
    const PixelRect changes[] = {{0, 0, 1, 1},   {30, 22, 1, 1}, {7, 5, 3, 4},
                                 {12, 0, 5, 23}, {0, 10, 31, 2}, {0, 0, 31, 23}};
    for (const ScaleCase& c : kScales) {
        std::vector<uint32_t> was(static_cast<size_t>(c.toWidth) * c.toHeight);
        scalePixels(before.data(), kFromWidth, kFromHeight, was.data(), c.toWidth, c.toHeight);
        for (const PixelRect& change : changes) {
            SCOPED_TRACE(std::to_string(c.toWidth) + " x " + std::to_string(c.toHeight) +
                         ", a change at " + std::to_string(change.x) + "," +
                         std::to_string(change.y));
            std::vector<uint32_t> after = before;
            for (int32_t y = change.y; y < change.y + change.height; ++y) {
                for (int32_t x = change.x; x < change.x + change.width; ++x) {
                    after[static_cast<size_t>(y) * kFromWidth + x] ^= 0xFFFFFF;
                }
            }
            std::vector<uint32_t> is(was.size());
            scalePixels(after.data(), kFromWidth, kFromHeight, is.data(), c.toWidth, c.toHeight);
            const PixelRect r = scaledRect(change, kFromWidth, kFromHeight, c.toWidth, c.toHeight);
            int outside = 0, changedInside = 0;
            for (int32_t y = 0; y < c.toHeight; ++y) {
                for (int32_t x = 0; x < c.toWidth; ++x) {
                    const size_t i = static_cast<size_t>(y) * c.toWidth + x;
                    if (was[i] == is[i]) continue;
                    const bool inside =
                        x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                    ++(inside ? changedInside : outside);
                }
            }
            EXPECT_EQ(outside, 0);
            EXPECT_GT(changedInside, 0);
            // No wider than the change and the pixel blended on either side of it.
            const double sx = double(c.toWidth) / kFromWidth;
            const double sy = double(c.toHeight) / kFromHeight;
            EXPECT_LE(r.width, (change.width + 2) * sx + 2);
            EXPECT_LE(r.height, (change.height + 2) * sy + 2);
            if (c.toWidth % kFromWidth == 0) {
                const int32_t f = c.toWidth / kFromWidth;
                EXPECT_EQ(r.x, change.x * f);
                EXPECT_EQ(r.y, change.y * f);
                EXPECT_EQ(r.width, change.width * f);
                EXPECT_EQ(r.height, change.height * f);
            }
        }
    }
    EXPECT_EQ(scaledRect({5, 5, 0, 3}, kFromWidth, kFromHeight, 62, 46).width, 0);
    EXPECT_EQ(scaledRect({40, 5, 3, 3}, kFromWidth, kFromHeight, 47, 35).width, 0);
}

}  // namespace
