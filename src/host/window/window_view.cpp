/*
 * Draws the window through SDL as a stack of layers: the face, the key pictures, the screen's
 * frame, then the menu and About box. At scale 1 the layers go straight to the window. At another
 * scale they go into a texture of the face's size, are read back and compared with the picture
 * before, and the rectangles that differ are scaled and shown. `open` has to succeed before
 * anything is shown or drawn, since the other methods use the renderer and textures it makes. Key
 * changes only set `dirty_`; `render` is what brings them to the display.
 */
#include "host/window/window_view.h"

#include <algorithm>
#include <cstdio>

#include "host/window/about_box.h"
#include "host/window/picture_changes.h"
#include "host/window/window_scale.h"
#include "host/window/x_errors.h"
#include "runtime/display_state.h"

namespace {

// The plain face drawn where the pictures are missing: a dark case, a black opening and
// every key as a flat block the size of its image.
constexpr SDL_Color kPlainCase = {40, 43, 48, 255};
constexpr SDL_Color kPlainBezel = {12, 13, 15, 255};
constexpr SDL_Color kPlainKey = {86, 92, 104, 255};
constexpr SDL_Color kPlainHeldKey = {54, 58, 66, 255};

void setColour(SDL_Renderer* renderer, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

// The table holds a key's centre and the offset from its image's corner to that centre, so the
// corner is their difference: centre (100, 200) with offset (20, 15) starts at (80, 185). Passing
// twice the offset as the size, here 40 x 30, centres the block on the key.
SDL_Rect keyRect(int key, int width, int height) {
    const FaceKey& k = kFaceKeys[key];
    return {k.centre.x - k.imageOffset.x, k.centre.y - k.imageOffset.y, width, height};
}

}  // namespace

// Textures go before the renderer that made them, and the renderer before its window. `images_` is
// released by hand because its own destructor runs only after this body, when the renderer is
// gone. The null checks let this run after an `open` that stopped halfway.
WindowView::~WindowView() {
    if (handCursor_ != nullptr) SDL_FreeCursor(handCursor_);
    if (arrowCursor_ != nullptr) SDL_FreeCursor(arrowCursor_);
    if (frame_ != nullptr) SDL_DestroyTexture(frame_);
    if (composed_ != nullptr) SDL_DestroyTexture(composed_);
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    images_.release();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool WindowView::open(std::optional<double> scale, const uint32_t* frame, std::string& error) {
    // The picture is a few copies of a 615 x 1000 window: SDL's own renderer draws it in about
    // a millisecond and opens in a fraction of the time a graphics driver takes to start.
    // The environment (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION) may still choose.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // A click on a key presses it even when it is the click that gives the window the focus:
    // SDL would otherwise drop a click that comes within a few milliseconds of the focus.
    SDL_SetHintWithPriority(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1", SDL_HINT_DEFAULT);
    tolerateEventsToGoneWindows();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drawing into memory, which nobody would see.
    const char* driver = SDL_GetCurrentVideoDriver();
    // A memory driver is accepted when the user named it: SDL_VIDEODRIVER=dummy opens normally,
    // while the same driver chosen by SDL itself is an error.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
        error = "no display to show it on";
        return false;
    }
    // The window is the instrument's case, fixed in size: the face 1:1, or at the scale asked
    // for, or at the largest below 1 that fits the display. Its frame is known once it shows.
    scale_ = scale.value_or(1);
    SDL_Rect usable{};
    // The borders count as 0 here, and if the display's bounds cannot be read the scale stays 1;
    // `show` fits the window again with its real frame.
    if (!scale && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale_ = fittingScale(kClientWidth, kClientHeight, 0, 0, usable.w, usable.h);
    }
    window_ = SDL_CreateWindow("Lumetra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               scaledLength(kClientWidth, scale_),
                               scaledLength(kClientHeight, scale_), SDL_WINDOW_HIDDEN);
    // Each step runs only if the one before it succeeded, so the check of `frame_` below covers
    // the window, the renderer and the texture together.
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ != nullptr) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight);
    }
    SDL_RendererInfo info{};
    // The renderer is asked for its name because the environment may have overridden the hint
    // above; `showOnly` relies on the answer.
    drawsIntoSurface_ = renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                        SDL_strcmp(info.name, "software") == 0;
    if (frame_ == nullptr || !setScale(scale_, error)) {
        // `setScale` gives its own error. If an earlier step failed it was not called, and SDL's
        // last error is reported.
        if (error.empty()) error = SDL_GetError();
        return false;
    }
    SDL_StopTextInput();  // the computer's keyboard does not type into the instrument
    images_.load(renderer_);
    if (images_.icon() != nullptr) SDL_SetWindowIcon(window_, images_.icon());
    handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_UpdateTexture(frame_, nullptr, frame, kScreenWidth * 4);
    // The pixels are copied into the texture and into this vector, so the caller's buffer is not
    // needed afterwards.
    shownFrame_.assign(frame, frame + kScreenPixels);
    return true;
}

void WindowView::show(bool scaleGiven) {
    SDL_ShowWindow(window_);
    // A scale the user asked for is kept, even if the window is then larger than the display.
    if (scaleGiven) return;
    fitToDisplay();
    if (scale_ != 1) {
        std::fprintf(stderr,
                     "lumetra: the window does not fit the display 1:1 and opens at scale %.2f "
                     "(--scale chooses another)\n",
                     scale_);
    }
}

bool WindowView::setScale(double scale, std::string& error) {
    scale_ = scale;
    // These textures belong to the old scale. At scale 1 both stay null, and `render` takes a null
    // `composed_` as the sign to draw straight to the window.
    if (composed_ != nullptr) SDL_DestroyTexture(composed_);
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    composed_ = nullptr;
    scaled_ = nullptr;
    SDL_SetWindowSize(window_, width(), height());
    dirty_ = true;
    // The pictures kept for comparison are zeroed below and the window has a new size, so the next
    // render must scale and show everything rather than trust a comparison.
    rescaleWhole_ = true;
    showWhole_ = true;
    if (scale == 1) return true;
    // `composed_` is a render target in the face's size whatever the scale; `scaled_` has the
    // window's size and is filled from memory.
    composed_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  kClientWidth, kClientHeight);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                width(), height());
    if (composed_ == nullptr || scaled_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    composedPixels_.assign(static_cast<size_t>(kClientWidth) * kClientHeight, 0);
    shownComposed_.assign(composedPixels_.size(), 0);
    scaledPixels_.assign(static_cast<size_t>(width()) * height(), 0);
    return true;
}

// Once the window shows, its frame is known: if the frame leaves it too big for the display's
// usable area, it shrinks to fit.
void WindowView::fitToDisplay() {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    // The window may have come up on another display than the first, which `open` measured. A
    // negative index means SDL could not tell, and display 0 is taken.
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    const double fitting =
        fittingScale(kClientWidth, kClientHeight, left + right, top + bottom, usable.w, usable.h);
    std::string error;
    if (fitting != scale_ && !setScale(fitting, error)) {
        std::fprintf(stderr, "lumetra: cannot scale the window: %s\n", error.c_str());
    }
}

int32_t WindowView::width() const {
    return scaledLength(kClientWidth, scale_);
}

int32_t WindowView::height() const {
    return scaledLength(kClientHeight, scale_);
}

FacePoint WindowView::facePoint(int32_t x, int32_t y) const {
    if (scale_ == 1) return {x, y};
    return {faceCoordinate(x, scale_), faceCoordinate(y, scale_)};
}

// `pixels` must hold kScreenPixels values. `dirty_` is left alone, so a caller that renders only
// when dirty() is true has to call markDirty as well.
void WindowView::showFrame(const uint32_t* pixels) {
    shownFrame_.assign(pixels, pixels + kScreenPixels);
    SDL_UpdateTexture(frame_, nullptr, pixels, kScreenWidth * static_cast<int>(sizeof(uint32_t)));
}

void WindowView::showKey(int key, KeyPicture picture) {
    keyPictures_[key] = picture;
    // Removing the key first keeps it in the list at most once and moves it to the top: with 3, 7,
    // 5 in the list, showing 3 gives 7, 5, 3.
    drawOrder_.erase(std::remove(drawOrder_.begin(), drawOrder_.end(), key), drawOrder_.end());
    drawOrder_.push_back(key);
    dirty_ = true;
}

void WindowView::clearKeys() {
    std::fill(std::begin(keyPictures_), std::end(keyPictures_), KeyPicture::Face);
    drawOrder_.clear();
    dirty_ = true;
}

void WindowView::showHand(bool overKey) {
    if (overKey == handShown_) return;
    SDL_Cursor* cursor = overKey ? handCursor_ : arrowCursor_;
    if (cursor != nullptr) SDL_SetCursor(cursor);
    // Recorded even when the cursor could not be created, so the change is not tried again at
    // every call.
    handShown_ = overKey;
}

void WindowView::render(const Overlays& overlays, std::vector<uint32_t>* windowPixels) {
    dirty_ = false;
    if (composed_ != nullptr) {
        SDL_SetRenderTarget(renderer_, composed_);
        drawScene(overlays);
        // This has to happen while `composed_` is still the target, because SDL reads from the
        // current one.
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, composedPixels_.data(),
                             kClientWidth * 4);
        SDL_SetRenderTarget(renderer_, nullptr);
        renderScaled(windowPixels);
        return;
    }
    const int32_t w = width();
    const int32_t h = height();
    drawScene(overlays);
    // Read before presenting, since the renderer's buffer is not dependable after
    // SDL_RenderPresent. An empty vector tells the caller that reading failed.
    if (windowPixels != nullptr) {
        windowPixels->assign(static_cast<size_t>(w) * h, 0);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, windowPixels->data(),
                                 w * 4) != 0) {
            windowPixels->clear();
        }
    }
    SDL_RenderPresent(renderer_);
}

// The face drawn 1:1 is in `composedPixels_`: what changed of it is scaled and shown.
void WindowView::renderScaled(std::vector<uint32_t>* windowPixels) {
    const int32_t w = width();
    const int32_t h = height();
    std::vector<PixelRect> changed;
    if (rescaleWhole_) {
        scalePixels(composedPixels_.data(), kClientWidth, kClientHeight, scaledPixels_.data(), w,
                    h);
        changed.push_back({0, 0, w, h});
        rescaleWhole_ = false;
    } else {
        // Only the changed parts are scaled again; the rest of `scaledPixels_` still holds from
        // earlier renders.
        for (const PixelRect& rect : pictureChanges(shownComposed_.data(), composedPixels_.data(),
                                                    kClientWidth, kClientHeight)) {
            const PixelRect scaled = scaledRect(rect, kClientWidth, kClientHeight, w, h);
            scalePixelsWithin(composedPixels_.data(), kClientWidth, kClientHeight,
                              scaledPixels_.data(), w, h, scaled);
            changed.push_back(scaled);
        }
    }
    // The new picture becomes the one to compare with next time, without a copy; the old buffer is
    // overwritten by the next read-back.
    shownComposed_.swap(composedPixels_);
    for (const PixelRect& rect : changed) {
        const SDL_Rect r = {rect.x, rect.y, rect.width, rect.height};
        // The source starts at the rectangle's first pixel but steps by whole window rows: in a
        // window 300 wide, a rectangle at (10, 2) starts at pixel 610 and its next row lies 1200
        // bytes on.
        SDL_UpdateTexture(scaled_, &r,
                          scaledPixels_.data() + static_cast<size_t>(rect.y) * w + rect.x, w * 4);
    }
    if (windowPixels != nullptr) *windowPixels = scaledPixels_;
    if (!showOnly(changed)) {
        SDL_RenderCopy(renderer_, scaled_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        showWhole_ = false;
    }
}

// Draws and shows only the `changed` rectangles of the scaled picture, where the renderer
// draws into a window surface that kept the rest; false where the whole must be drawn.
bool WindowView::showOnly(const std::vector<PixelRect>& changed) {
    if (!drawsIntoSurface_) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // SDL replaces the surface when the window changes size, for one. Another pointer or size
    // means the kept picture is gone and the whole must be drawn.
    const bool sameSurface = surface != nullptr && surface == surface_ && surface->w == width() &&
                             surface->h == height();
    surface_ = surface;
    if (showWhole_ || !sameSurface) {
        showWhole_ = true;
        return false;
    }
    std::vector<SDL_Rect> rects;
    for (const PixelRect& rect : changed) {
        const SDL_Rect r = {rect.x, rect.y, rect.width, rect.height};
        SDL_RenderCopy(renderer_, scaled_, &r, &r);
        rects.push_back(r);
    }
    // SDL may queue the copies, so they must be carried out before the surface's rectangles are
    // sent to the display.
    SDL_RenderFlush(renderer_);
    // With no changes nothing is sent, and the result is still true, as the window already shows
    // the picture.
    if (!rects.empty() &&
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) {
        showWhole_ = true;
        return false;
    }
    return true;
}

void WindowView::drawScene(const Overlays& overlays) {
    if (images_.face() != nullptr) {
        const SDL_Rect face = {kFaceImageOrigin.x, kFaceImageOrigin.y, kFaceImageWidth,
                               kFaceImageHeight};
        SDL_RenderCopy(renderer_, images_.face(), nullptr, &face);
    } else {
        drawPlainFace();
    }
    // Later pictures cover earlier ones where they overlap, and the screen drawn next covers any
    // that reach into the opening.
    for (int key : drawOrder_) drawKeyPicture(key);
    const SDL_Rect screen = {kScreenOrigin.x, kScreenOrigin.y, kScreenWidth, kScreenHeight};
    SDL_RenderCopy(renderer_, frame_, nullptr, &screen);
    overlays.menu.draw(renderer_, images_, overlays.instrumentOn);
    if (overlays.aboutBox) AboutBox::draw(renderer_, images_.aboutBox());
}

void WindowView::drawPlainFace() {
    setColour(renderer_, kPlainCase);
    SDL_RenderClear(renderer_);
    setColour(renderer_, kPlainBezel);
    const SDL_Rect bezel = {kScreenOrigin.x - 12, kScreenOrigin.y - 12, kScreenWidth + 24,
                            kScreenHeight + 24};
    SDL_RenderFillRect(renderer_, &bezel);
    for (int key = 0; key < kKeyCount; ++key) {
        const FaceKey& k = kFaceKeys[key];
        setColour(renderer_, kPlainKey);
        const SDL_Rect r = keyRect(key, 2 * k.imageOffset.x, 2 * k.imageOffset.y);
        // Three pixels are left free on each side: a 40 x 30 block at (80, 185) is filled as 34 x
        // 24 at (83, 188).
        SDL_Rect inner = {r.x + 3, r.y + 3, r.w - 6, r.h - 6};
        SDL_RenderFillRect(renderer_, &inner);
    }
}

void WindowView::drawKeyPicture(int key) {
    // Any state but Held is drawn as released; a key returns to the bare face only through
    // `clearKeys`.
    const bool held = keyPictures_[key] == KeyPicture::Held;
    SDL_Texture* picture = images_.key(static_cast<KeyCode>(key), held);
    if (picture != nullptr) {
        int width = 0, height = 0;
        SDL_QueryTexture(picture, nullptr, nullptr, &width, &height);
        const SDL_Rect place = keyRect(key, width, height);
        SDL_RenderCopy(renderer_, picture, nullptr, &place);
        return;
    }
    const FaceKey& k = kFaceKeys[key];
    const SDL_Rect r = keyRect(key, 2 * k.imageOffset.x, 2 * k.imageOffset.y);
    SDL_Rect inner = {r.x + 3, r.y + 3, r.w - 6, r.h - 6};
    // A held block moves one pixel right and down at the same size, so it looks pressed in.
    if (held) ++inner.x, ++inner.y;
    setColour(renderer_, held ? kPlainHeldKey : kPlainKey);
    SDL_RenderFillRect(renderer_, &inner);
}
