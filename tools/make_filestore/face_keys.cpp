#include "face_keys.h"

#include <cmath>
#include <utility>
#include <vector>

#include "host/key_table.h"

namespace {

// Every key is a darker rim around a lighter top with a highlight along its upper edge, and
// casts a shadow two pixels down. A held key loses shadow and highlight, darkens and moves one
// pixel down and to the right into the case.
struct KeyTone {
    Rgb rim;
    Rgb top;
    Rgb highlight;
    Rgb ink;
};

constexpr KeyTone kGrey = {{54, 59, 68}, {76, 82, 93}, {104, 111, 124}, {238, 240, 244}};
constexpr KeyTone kSoft = {{36, 56, 90}, {54, 82, 126}, {84, 114, 160}, {236, 242, 250}};
constexpr KeyTone kPower = {{118, 28, 26}, {166, 42, 36}, {204, 84, 74}, {252, 238, 234}};
constexpr KeyTone kConfirm = {{30, 84, 64}, {44, 118, 90}, {76, 154, 122}, {240, 250, 244}};
constexpr Rgb kShadow = {12, 13, 15};
constexpr int kShadowDrop = 2;
constexpr int kRimWidth = 2;
constexpr double kHeldShade = 0.72;

enum class Shape { Box, Disk, Arrow };
enum class Mark { Text, PowerSymbol, ArrowUp, ArrowDown, ArrowLeft, ArrowRight };

// Box: half width and height from the centre and corner radius; Disk: radius in `halfWidth`;
// Arrow: the corners relative to the centre. Sizes keep the key, its shadow and its held
// position inside the key's images, whose corner the key table places.
struct KeyLook {
    Shape shape;
    double halfWidth;
    double halfHeight;
    double radius;
    std::vector<PointD> corners;
    Mark mark;
    const char* label;
    int scale;
    int spacing;
    const KeyTone* tone;
};

KeyLook digitKey(const char* label) {
    return {Shape::Box, 40, 14, 8, {}, Mark::Text, label, 3, 0, &kGrey};
}
KeyLook wordKey(const char* label) {
    return {Shape::Box, 40, 14, 8, {}, Mark::Text, label, 2, 2, &kGrey};
}
KeyLook softKey(const char* label) {
    return {Shape::Box, 31, 17, 8, {}, Mark::Text, label, 2, 2, &kSoft};
}
KeyLook arrowKey(std::vector<PointD> corners, Mark mark) {
    return {Shape::Arrow, 0, 0, 10, std::move(corners), mark, nullptr, 0, 0, &kGrey};
}

// In key-code order.
const std::vector<KeyLook>& keyLooks() {
    static const std::vector<KeyLook> looks = {
        digitKey("0"),
        digitKey("1"),
        digitKey("2"),
        digitKey("3"),
        digitKey("4"),
        digitKey("5"),
        digitKey("6"),
        digitKey("7"),
        digitKey("8"),
        digitKey("9"),
        wordKey("Space"),
        wordKey("Clear"),
        {Shape::Disk, 27, 27, 0, {}, Mark::PowerSymbol, nullptr, 0, 0, &kPower},
        {Shape::Disk, 27, 27, 0, {}, Mark::Text, "Exit", 2, 1, &kGrey},
        {Shape::Box, 60, 28, 12, {}, Mark::Text, "OK", 3, 3, &kConfirm},
        arrowKey({{-31, -56}, {31, -32}, {31, 32}, {-31, 56}}, Mark::ArrowLeft),
        arrowKey({{-31, -32}, {31, -56}, {31, 56}, {-31, 32}}, Mark::ArrowRight),
        arrowKey({{-58, -22}, {58, -22}, {82, 30}, {-82, 30}}, Mark::ArrowDown),
        arrowKey({{-82, -25}, {82, -25}, {58, 25}, {-58, 25}}, Mark::ArrowUp),
        softKey("F1"),
        softKey("F2"),
        softKey("F3"),
        softKey("F4"),
    };
    return looks;
}

Rgb shade(Rgb c, double factor) {
    return {static_cast<uint8_t>(std::lround(c.r * factor)),
            static_cast<uint8_t>(std::lround(c.g * factor)),
            static_cast<uint8_t>(std::lround(c.b * factor))};
}

// The key's body, `inset` pixels inside its outline, moved by (dx, dy).
void paintBody(FaceView& view, const KeyLook& look, double cx, double cy, double inset, double dx,
               double dy, Rgb colour) {
    cx += dx;
    cy += dy;
    switch (look.shape) {
        case Shape::Box:
            faceRoundedRect(view, cx - look.halfWidth + inset, cy - look.halfHeight + inset,
                            cx + look.halfWidth - inset, cy + look.halfHeight - inset,
                            look.radius - inset, colour);
            break;
        case Shape::Disk:
            faceDisk(view, cx, cy, look.halfWidth - inset, colour);
            break;
        case Shape::Arrow: {
            std::vector<PointD> corners;
            for (const PointD& p : look.corners) corners.push_back({cx + p.x, cy + p.y});
            if (inset > 0) corners = insetCorners(corners, inset);
            faceRoundedPolygon(view, corners, look.radius - inset, colour);
            break;
        }
    }
}

// The arrow printed on an arrow key: a triangle 24 wide and 16 deep pointing its way.
void paintArrowMark(FaceView& view, double cx, double cy, Mark mark, Rgb ink) {
    double ux = 0, uy = -1;  // the way the arrow points
    if (mark == Mark::ArrowDown) uy = 1;
    if (mark == Mark::ArrowLeft) ux = -1, uy = 0;
    if (mark == Mark::ArrowRight) ux = 1, uy = 0;
    const PointD apex = {cx + 8 * ux, cy + 8 * uy};
    const PointD a = {cx - 8 * ux - 12 * uy, cy - 8 * uy + 12 * ux};
    const PointD b = {cx - 8 * ux + 12 * uy, cy - 8 * uy - 12 * ux};
    faceTriangle(view, apex, a, b, ink);
}

void paintMark(FaceView& view, const KeyLook& look, double cx, double cy, Rgb ink) {
    switch (look.mark) {
        case Mark::Text:
            faceText(view, cx, cy, look.label, look.scale, look.spacing, ink);
            break;
        case Mark::PowerSymbol:
            faceOpenRing(view, cx, cy + 1, 8.5, 12, 76, ink);
            faceRoundedRect(view, cx - 1.75, cy - 14, cx + 1.75, cy - 1, 1.75, ink);
            break;
        default: {
            // The arrow sits in the middle of the key's outline.
            double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
            for (const PointD& p : look.corners) {
                top = std::fmin(top, p.y);
                bottom = std::fmax(bottom, p.y);
                left = std::fmin(left, p.x);
                right = std::fmax(right, p.x);
            }
            paintArrowMark(view, cx + (left + right) / 2, cy + (top + bottom) / 2, look.mark, ink);
            break;
        }
    }
}

void paintKey(FaceView& view, const FaceKey& key, const KeyLook& look, bool held) {
    const double cx = key.centre.x;
    const double cy = key.centre.y;
    const KeyTone& tone = *look.tone;
    if (held) {
        paintBody(view, look, cx, cy, 0, 1, 1, shade(tone.rim, kHeldShade));
        paintBody(view, look, cx, cy, kRimWidth, 1, 1, shade(tone.top, kHeldShade));
        paintMark(view, look, cx + 1, cy + 1, shade(tone.ink, 0.8));
        return;
    }
    paintBody(view, look, cx, cy, 0, 0, kShadowDrop, kShadow);
    paintBody(view, look, cx, cy, 0, 0, 0, tone.rim);
    paintBody(view, look, cx, cy, kRimWidth, 0, -1, tone.highlight);
    paintBody(view, look, cx, cy, kRimWidth, 0, 0, tone.top);
    paintMark(view, look, cx, cy, tone.ink);
}

}  // namespace

void paintKeys(FaceView& view, int pressedKey) {
    const std::vector<KeyLook>& looks = keyLooks();
    for (int i = 0; i < kKeyCount; ++i) paintKey(view, kFaceKeys[i], looks[i], i == pressedKey);
}
