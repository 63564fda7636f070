#include "face.h"

#include <string>

#include "block_font.h"
#include "bmp_file.h"
#include "face_colours.h"
#include "face_keys.h"
#include "host/key_table.h"
#include "host/menu_layout.h"
#include "icon.h"
#include "output_file.h"
#include "runtime/key_codes.h"

namespace {

constexpr int kTop = kFaceImageOrigin.y;  // the face's first row, above the window
constexpr int kBottom = kTop + kFaceImageHeight;

void paintShell(FaceView& view) {
    faceRoundedRect(view, 0, kTop, kFaceImageWidth, kBottom, 64, kRim);
    faceRoundedRect(view, 3, kTop + 3, kFaceImageWidth - 3, kBottom - 3, 61, kCase);
    // Rubber grips where the hand holds the instrument.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side == 0 ? 9 : kFaceImageWidth - 27;
        faceRoundedRect(view, x0, 440, x0 + 18, 900, 9, kGrip);
        for (int y = 456; y <= 880; y += 12) {
            faceRoundedRect(view, x0 + 4, y, x0 + 14, y + 3, 1.5, kGripRidge);
        }
    }
}

void paintPanel(FaceView& view) {
    faceRoundedRect(view, 34, -134, kFaceImageWidth - 34, 432, 36, kPanelEdge);
    faceRoundedRect(view, 36, -132, kFaceImageWidth - 36, 430, 34, kPanel);
    // The antenna connector on the top end, above the window.
    faceDisk(view, 305, -96, 27, kMetalDark);
    faceDisk(view, 305, -96, 22, kMetal);
    faceDisk(view, 305, -96, 9, kMetalDark);
    faceText(view, 305, -52, "RF IN", 2, 2, kFaintLettering);
    // Name, model and the status light above the screen.
    faceText(view, 305, 29, "LUMETRA", 3, 3, kLettering);
    faceText(view, 96, 29, "LM-6", 2, 2, kFaintLettering);
    faceDisk(view, 520, 29, 8, kLedHalo);
    faceDisk(view, 520, 29, 4.5, kLed);
}

// The bezel's opening frames the framebuffer exactly: its edge line runs one pixel outside
// the 240 x 320 pixels the window shows at the screen origin.
void paintBezel(FaceView& view) {
    const double x0 = kScreenOrigin.x;
    const double y0 = kScreenOrigin.y;
    const double x1 = x0 + 240;
    const double y1 = y0 + 320;
    faceRoundedRect(view, x0 - 22, y0 - 22, x1 + 22, y1 + 22, 16, kBezel);
    faceRoundedRect(view, x0 - 10, y0 - 10, x1 + 10, y1 + 10, 8, kBezelStep);
    faceRoundedRect(view, x0 - 1, y0 - 1, x1 + 1, y1 + 1, 0, kOpeningEdge);
    faceRoundedRect(view, x0, y0, x1, y1, 0, kGlass);
    faceText(view, (x0 + x1) / 2, y1 + 16, "CABLE LEAKAGE DETECTOR", 1, 2, kFaintLettering);
}

void paintKeypad(FaceView& view) {
    faceRoundedRect(view, 150, 484, 460, 704, 46, kRecess);
}

void paintBottom(FaceView& view) {
    for (int i = 0; i < 5; ++i) {
        const double y = 918 + 9 * i;
        faceRoundedRect(view, 245, y, 365, y + 4, 2, kSlot);
    }
    for (double x : {44.0, kFaceImageWidth - 44.0}) {
        faceDisk(view, x, 960, 7, kMetalDark);
        faceRoundedRect(view, x - 4.5, 959, x + 4.5, 961, 0.5, kSlot);
    }
}

// The key's image rectangle: the key table's offset from the centre to the corner, as far
// again on the other side.
FaceView keyView(const FaceKey& key) {
    return makeFaceView(key.centre.x - key.imageOffset.x, key.centre.y - key.imageOffset.y,
                        2 * key.imageOffset.x, 2 * key.imageOffset.y, kDesk);
}

// Copies what `face` shows inside the smaller `view`.
void copyFromFace(const FaceView& face, FaceView& view) {
    for (int y = 0; y < view.canvas.height; ++y) {
        const int clientRow = view.top + view.canvas.height - 1 - y;
        const int faceRow = face.top + face.canvas.height - 1 - clientRow;
        for (int x = 0; x < view.canvas.width; ++x) {
            view.canvas.pixels[static_cast<size_t>(y) * view.canvas.width + x] =
                pixelAt(face.canvas, view.left - face.left + x, faceRow);
        }
    }
}

// One of the face's right-click menus: a framed column of rows, each text from the left, and
// an arrow on the rows that open a submenu.
Canvas paintMenu(FaceMenu menu) {
    const int width = menuWidth(menu);
    const int height = menuRows(menu) * kMenuRowHeight;
    FaceView view = makeFaceView(0, 0, width, height, {0, 0, 0});
    faceRoundedRect(view, 0, 0, width, height, 0, {120, 124, 132});
    faceRoundedRect(view, 1, 1, width - 1, height - 1, 0, {244, 245, 247});
    constexpr Rgb kText = {24, 26, 30};
    for (int row = 0; row < menuRows(menu); ++row) {
        const char* label = menuLabel(menu, row);
        const double middle = row * kMenuRowHeight + kMenuRowHeight / 2.0;
        faceText(view, kMenuTextInset + blockTextWidth(label, 2, 1) / 2.0, middle, label, 2, 1,
                 kText);
        if (menu == FaceMenu::Top && kTopMenuOpens[row] != FaceMenu::Top) {
            faceTriangle(view, {width - 18.0, middle - 5}, {width - 18.0, middle + 5},
                         {width - 12.0, middle}, kText);
        }
    }
    return view.canvas;
}

// The About box for where the system shows none: a title bar, the icon, the version and OK.
Canvas paintAboutBox() {
    const double w = kAboutBoxWidth;
    const double h = kAboutBoxHeight;
    FaceView view = makeFaceView(0, 0, kAboutBoxWidth, kAboutBoxHeight, {0, 0, 0});
    faceRoundedRect(view, 0, 0, w, h, 0, {96, 100, 108});
    faceRoundedRect(view, 1, 1, w - 1, h - 1, 0, {244, 245, 247});
    faceRoundedRect(view, 1, 1, w - 1, 29, 0, {46, 70, 108});
    faceText(view, w / 2, 15, "About Lumetra", 2, 1, {244, 246, 250});
    const Canvas small = paintIcon(kWindowIconSize);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            // Icon rows are bottom-up like every canvas; it sits at (24, 48).
            const int row = view.canvas.height - 1 - (48 + (small.height - 1 - y));
            view.canvas.pixels[static_cast<size_t>(row) * view.canvas.width + 24 + x] =
                pixelAt(small, x, y);
        }
    }
    faceText(view, 176, 64, "Lumetra Version 1.0", 2, 1, {24, 26, 30});
    const double x0 = kAboutOkOrigin.x;
    const double y0 = kAboutOkOrigin.y;
    faceRoundedRect(view, x0, y0, x0 + kAboutOkSize.x, y0 + kAboutOkSize.y, 4, {60, 64, 72});
    faceRoundedRect(view, x0 + 1, y0 + 1, x0 + kAboutOkSize.x - 1, y0 + kAboutOkSize.y - 1, 3,
                    {222, 225, 230});
    faceText(view, x0 + kAboutOkSize.x / 2.0, y0 + kAboutOkSize.y / 2.0, "OK", 2, 2, {24, 26, 30});
    return view.canvas;
}

}  // namespace

void paintInstrument(FaceView& view, int pressedKey) {
    paintShell(view);
    paintPanel(view);
    paintBezel(view);
    paintKeypad(view);
    paintKeys(view, pressedKey);
    paintBottom(view);
}

bool writeFaceImages(const std::string& store) {
    FaceView face =
        makeFaceView(kFaceImageOrigin.x, kTop, kFaceImageWidth, kFaceImageHeight, kDesk);
    paintInstrument(face, -1);
    if (!writeOutputFile(store, "bmp/lumetra.bmp", encodeBmp24(face.canvas))) return false;
    for (const FaceKey& key : kFaceKeys) {
        const std::string name = std::string("bmp/") + keyName(key.code);
        // Released: the face as it is under the key. Held: the face with this key held.
        FaceView released = keyView(key);
        copyFromFace(face, released);
        FaceView held = keyView(key);
        paintInstrument(held, key.code);
        if (!writeOutputFile(store, name + ".bmp", encodeBmp24(held.canvas)) ||
            !writeOutputFile(store, name + "0.bmp", encodeBmp24(released.canvas))) {
            return false;
        }
    }
    return writeOutputFile(store, "bmp/icon.bmp", encodeBmp24(paintIcon(kWindowIconSize))) &&
           writeOutputFile(store, "bmp/menu.bmp", encodeBmp24(paintMenu(FaceMenu::Top))) &&
           writeOutputFile(store, "bmp/menu_battery.bmp",
                           encodeBmp24(paintMenu(FaceMenu::Battery))) &&
           writeOutputFile(store, "bmp/menu_network.bmp",
                           encodeBmp24(paintMenu(FaceMenu::Network))) &&
           writeOutputFile(store, "bmp/about_box.bmp", encodeBmp24(paintAboutBox()));
}
