// The window at a scale: how big it is, how a point of it maps back to the face's own
// coordinates (where the key table's hit test works, whatever the scale), and the picture
// scaled to it. No window system here.
#pragma once

#include <cstdint>
#include <string>

inline constexpr double kSmallestScale = 0.5;
inline constexpr double kLargestScale = 4;

// Reads a scale for --scale: a decimal number from 0.5 to 4 ("0.75", "2"); false otherwise.
bool parseScale(const std::string& text, double& scale);

// A length of the face (615 or 1000 pixels, say) at `scale`, rounded to whole pixels.
int32_t scaledLength(int32_t length, double scale);

// The face coordinate under window pixel `windowPixel` of a face shown at `scale`: the one
// under the pixel's centre.
int32_t faceCoordinate(int32_t windowPixel, double scale);

// The scale a window opens at by default: 1 when the window (its client area of
// `clientWidth` x `clientHeight` and its frame's `frameWidth` x `frameHeight`) fits the
// display's usable area; otherwise the largest scale below 1, in hundredths, at which it
// fits, but never below kSmallestScale.
double fittingScale(int32_t clientWidth, int32_t clientHeight, int32_t frameWidth,
                    int32_t frameHeight, int32_t usableWidth, int32_t usableHeight);

// True for 1, 2, 3 and 4, which repeat pixels; every other scale smooths.
bool isWholeScale(double scale);

// A rectangle of pixels: its top left corner and its size.
struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Scales `from` (`fromWidth` x `fromHeight` pixels 0x00RRGGBB, rows top to bottom) to `to`
// (`toWidth` x `toHeight`). When the sizes are a whole multiple of each other each pixel
// becomes a block of equal pixels; otherwise each pixel is the bilinear blend of the four
// around its centre, in integer steps so that every machine gets the same bytes.
void scalePixels(const uint32_t* from, int32_t fromWidth, int32_t fromHeight, uint32_t* to,
                 int32_t toWidth, int32_t toHeight);

// The same, for the pixels of `to` within `within` only: each gets the very value the whole
// picture's scaling gives it, and the rest of `to` stays as it was.
void scalePixelsWithin(const uint32_t* from, int32_t fromWidth, int32_t fromHeight, uint32_t* to,
                       int32_t toWidth, int32_t toHeight, PixelRect within);

// The pixels of the scaled picture (`toWidth` x `toHeight`) that a change of the pixels in
// `changed` of the picture scaled (`fromWidth` x `fromHeight`) can change: those whose blend
// or block takes a pixel from `changed`. Empty for an empty `changed`.
PixelRect scaledRect(PixelRect changed, int32_t fromWidth, int32_t fromHeight, int32_t toWidth,
                     int32_t toHeight);
