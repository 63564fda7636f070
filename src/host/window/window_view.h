// What the window shows: the SDL window at its scale, the face with the pictures of the keys
// over it, the instrument's screen in the opening, and the menu and About box on top. It
// draws; what is pressed and when is the shell's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/key_table.h"
#include "host/window/face_images.h"
#include "host/window/right_click_menu.h"
#include "host/window/window_scale.h"
#include "runtime/key_codes.h"

class WindowView {
public:
    // What shows where a key sits: the face itself, or the key's held or released picture
    // drawn over it, which stays until the next repaint.
    enum class KeyPicture : uint8_t { Face, Held, Released };
    // What lies over the face and the screen.
    struct Overlays {
        const RightClickMenu& menu;
        bool instrumentOn;
        bool aboutBox;
    };

    WindowView() = default;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;
    ~WindowView();

    // Opens the window, still hidden, at `scale` (when not given, 1 or the largest below that
    // fits the display), reads its pictures from bmp/ and shows `frame` in the opening. False
    // with `error` when no window could be opened (no display).
    bool open(std::optional<double> scale, const uint32_t* frame, std::string& error);
    // Shows the window; without a scale given, shrinks it to fit once its frame is known.
    void show(bool scaleGiven);
    bool isOpen() const { return frame_ != nullptr; }
    SDL_Window* window() const { return window_; }

    double scale() const { return scale_; }
    int32_t width() const;
    int32_t height() const;
    // The face's own coordinates under a point of the window, whatever the scale.
    FacePoint facePoint(int32_t x, int32_t y) const;

    // A new frame of the screen, kept for screenshots.
    void showFrame(const uint32_t* pixels);
    const std::vector<uint32_t>& shownFrame() const { return shownFrame_; }
    void showKey(int key, KeyPicture picture);
    // The bare face again under the current frame.
    void clearKeys();
    // The hand over the keys, the arrow elsewhere.
    void showHand(bool overKey);

    // Something shows differently: the next render draws it.
    void markDirty() { dirty_ = true; }
    // The window's contents were lost (it was uncovered, say): the next render shows all of it.
    void markExposed() {
        dirty_ = true;
        showWhole_ = true;
    }
    bool dirty() const { return dirty_; }
    // Draws the window; at a scale other than 1 the face is drawn 1:1 and then scaled, but
    // only where it changed since the last render, and only that is shown anew. With
    // `windowPixels`, what the window shows is also read into it.
    void render(const Overlays& overlays, std::vector<uint32_t>* windowPixels = nullptr);

private:
    bool setScale(double scale, std::string& error);
    void fitToDisplay();
    void drawScene(const Overlays& overlays);
    void drawPlainFace();
    void renderScaled(std::vector<uint32_t>* windowPixels);
    bool showOnly(const std::vector<PixelRect>& changed);
    void drawKeyPicture(int key);

    bool dirty_ = false;
    std::vector<uint32_t> shownFrame_;  // the frame last presented, for screenshots
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;
    // At a scale other than 1 the face is drawn 1:1 into `composed_` and read back; where it
    // differs from the picture before (`shownComposed_`) it is scaled into `scaledPixels_`,
    // which always holds the whole window, and shown through `scaled_`.
    double scale_ = 1;
    SDL_Texture* composed_ = nullptr;
    SDL_Texture* scaled_ = nullptr;
    std::vector<uint32_t> composedPixels_;
    std::vector<uint32_t> shownComposed_;
    std::vector<uint32_t> scaledPixels_;
    // SDL's own renderer draws straight into the window's surface, which keeps what it was
    // given: only the changed rectangles need to go to the display. Any other renderer's
    // picture is drawn and shown whole.
    bool drawsIntoSurface_ = false;
    SDL_Surface* surface_ = nullptr;  // the window's surface at the last render
    bool rescaleWhole_ = true;        // nothing scaled yet at this scale
    bool showWhole_ = true;           // the window shows nothing of it yet
    SDL_Cursor* handCursor_ = nullptr;
    SDL_Cursor* arrowCursor_ = nullptr;
    bool handShown_ = false;
    FaceImages images_;
    KeyPicture keyPictures_[kKeyCount] = {};
    std::vector<int> drawOrder_;  // keys with a picture over the face, the latest last
};
