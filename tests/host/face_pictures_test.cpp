// The face and key pictures the build generates for the window: their sizes from the key
// table, the screen opening where the framebuffer is shown, and held keys that look pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/key_table.h"
#include "host/menu_layout.h"
#include "picture_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPictures = fs::path(LUMETRA_DEFAULT_STORE) / "bmp";

// A file that cannot be read records a failure under its name but does not stop the test: the
// caller gets an empty Image. Tests that read pixels therefore assert on the size first.
Image picture(const std::string& name) {
    std::optional<Image> image = readBmp24(kPictures / name);
    EXPECT_TRUE(image) << name;
    return image.value_or(Image{});
}

bool isBlack(const uint8_t* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// The plain mean of all channel bytes, on a scale of 0 to 255. An empty image gives 0 instead of a
// division by zero.
double brightness(const Image& image) {
    double sum = 0;
    for (uint8_t v : image.rgb) sum += v;
    return image.rgb.empty() ? 0 : sum / static_cast<double>(image.rgb.size());
}

TEST(FacePictures, FaceIsTheClientAreaAndTheOneHundredSixtyRowsAboveIt) {
    const Image face = picture("lumetra.bmp");
    EXPECT_EQ(face.width, kFaceImageWidth);
    EXPECT_EQ(face.height, kFaceImageHeight);
    // The literals pin the constants as well, so changing a constant and the picture together
    // still fails here. 1160 is the 160 rows above plus 1000 rows of client area.
    EXPECT_EQ(face.width, 615);
    EXPECT_EQ(face.height, 1160);
}

TEST(FacePictures, ScreenOpeningIsBlackAndFramedExactlyAroundTheFramebuffer) {
    const Image face = picture("lumetra.bmp");
    ASSERT_EQ(face.height, kFaceImageHeight);
    const int left = kScreenOrigin.x;
    // The origin lies above the client area, so its y is negative and subtracting it moves down
    // into the picture: client row 0 is picture row 160. x is used unshifted, so the picture must
    // start at the client area's left edge.
    const int top = kScreenOrigin.y - kFaceImageOrigin.y;  // face rows start 160 above
    int lit = 0;
    for (int y = top; y < top + 320; ++y) {
        for (int x = left; x < left + 240; ++x) lit += !isBlack(face.at(x, y));
    }
    EXPECT_EQ(lit, 0) << "the opening shows nothing of its own";
    int frame = 0;
    // The top and bottom runs take in the corners, from left - 1 to left + 240, which is 242
    // pixels each. The side runs below leave the corners out, so no pixel is counted twice and the
    // whole ring is 484 + 640 = 1124 pixels.
    for (int x = left - 1; x <= left + 240; ++x) {
        frame += !isBlack(face.at(x, top - 1)) + !isBlack(face.at(x, top + 320));
    }
    for (int y = top; y < top + 320; ++y) {
        frame += !isBlack(face.at(left - 1, y)) + !isBlack(face.at(left + 240, y));
    }
    EXPECT_EQ(frame, 2 * 242 + 2 * 320) << "the bezel's edge runs one pixel outside it";
}

TEST(FacePictures, EveryKeyHasHeldAndReleasedPicturesSizedByItsOffsets) {
    const Image face = picture("lumetra.bmp");
    ASSERT_EQ(face.height, kFaceImageHeight);
    for (const FaceKey& key : kFaceKeys) {
        const std::string name = keyName(key.code);
        const Image held = picture(name + ".bmp");
        const Image released = picture(name + "0.bmp");
        // The offset leads from the key's centre to its top left corner, so the picture is twice
        // the offset each way. These checks end the test on a mismatch because the pixel reads
        // below rely on the sizes.
        ASSERT_EQ(held.width, 2 * key.imageOffset.x) << name;
        ASSERT_EQ(held.height, 2 * key.imageOffset.y) << name;
        ASSERT_EQ(released.width, held.width) << name;
        ASSERT_EQ(released.height, held.height) << name;
        // Released, the key looks as the face shows it; held, it is darker.
        const int left = key.centre.x - key.imageOffset.x;
        const int top = key.centre.y - key.imageOffset.y - kFaceImageOrigin.y;
        int differences = 0;
        for (int y = 0; y < released.height; ++y) {
            // Compares a whole row at once, three bytes to a pixel, so the count is of differing
            // rows and not of pixels.
            differences += std::memcmp(released.at(0, y), face.at(left, top + y),
                                       static_cast<size_t>(released.width) * 3) != 0;
        }
        EXPECT_EQ(differences, 0) << name << " released differs from the face";
        // The margin of 2 out of 255 keeps a trace of difference between the two pictures from
        // passing as a pressed look.
        EXPECT_LT(brightness(held), brightness(released) - 2) << name << " held is not darker";
        // The key's centre itself is drawn darker, not only its surroundings.
        const uint8_t* heldCentre = held.at(key.imageOffset.x, key.imageOffset.y);
        const uint8_t* releasedCentre = released.at(key.imageOffset.x, key.imageOffset.y);
        // Equal sums pass, so a centre that is already black in both pictures is accepted.
        EXPECT_LE(heldCentre[0] + heldCentre[1] + heldCentre[2],
                  releasedCentre[0] + releasedCentre[1] + releasedCentre[2])
            << name;
    }
}

TEST(FacePictures, MenuPicturesHoldOneLabelledRowPerItemOfTheLayout) {
    const struct {
        const char* name;
        FaceMenu menu;
    } kMenus[] = {{"menu.bmp", FaceMenu::Top},
                  {"menu_battery.bmp", FaceMenu::Battery},
                  {"menu_network.bmp", FaceMenu::Network}};
    for (const auto& m : kMenus) {
        const Image image = picture(m.name);
        // The scan below indexes by these sizes, so a mismatch ends the test here.
        ASSERT_EQ(image.width, menuWidth(m.menu)) << m.name;
        ASSERT_EQ(image.height, menuRows(m.menu) * kMenuRowHeight) << m.name;
        for (int row = 0; row < menuRows(m.menu); ++row) {
            // Dark text on the light panel, starting at the inset, within the row.
            int ink = 0;
            // Starting at the width makes a row without any ink fail the upper bound on leftmost
            // too.
            int leftmost = image.width;
            // Two pixels are left out along each side of the row and of the panel, so lines drawn
            // there do not count as ink.
            for (int y = row * kMenuRowHeight + 2; y < (row + 1) * kMenuRowHeight - 2; ++y) {
                for (int x = 2; x < image.width - 2; ++x) {
                    if (image.at(x, y)[0] < 100) {
                        ++ink;
                        leftmost = std::min(leftmost, x);
                    }
                }
            }
            EXPECT_GT(ink, 20) << m.name << " row " << row << ": " << menuLabel(m.menu, row);
            // A letter may start a column or two into its cell ("1" does).
            EXPECT_GE(leftmost, kMenuTextInset) << m.name << " row " << row;
            EXPECT_LE(leftmost, kMenuTextInset + 4) << m.name << " row " << row;
        }
    }
}

}  // namespace
