#include "host/window/window_shell.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "display/present_frame.h"
#include "host/key_table.h"
#include "host/utc_clock.h"
#include "host/window/x_errors.h"
#include "instrument/events.h"
#include "link/link_poll.h"
#include "runtime/device_state.h"
#include "runtime/display_state.h"

namespace {

// While a PC connection is served the link is polled at least this often, and whenever its
// socket has something to read.
constexpr int64_t kLinkPollMs = 10;

// The plain face drawn where the pictures are missing: a dark case, a black opening and
// every key as a flat block the size of its image.
constexpr SDL_Color kPlainCase = {40, 43, 48, 255};
constexpr SDL_Color kPlainBezel = {12, 13, 15, 255};
constexpr SDL_Color kPlainKey = {86, 92, 104, 255};
constexpr SDL_Color kPlainHeldKey = {54, 58, 66, 255};

void setColour(SDL_Renderer* renderer, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

SDL_Rect keyRect(int key, int width, int height) {
    const FaceKey& k = kFaceKeys[key];
    return {k.centre.x - k.imageOffset.x, k.centre.y - k.imageOffset.y, width, height};
}

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// LUMETRA_ABOUT_BOX=own: the window's own About box even where the system offers its
// message box, so that both can be seen (and tested) on one machine.
bool wantsOwnAboutBox() {
    const char* choice = std::getenv("LUMETRA_ABOUT_BOX");
    return choice != nullptr && std::strcmp(choice, "own") == 0;
}

double msSince(std::chrono::steady_clock::time_point then) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - then)
        .count();
}

}  // namespace

WindowShell::WindowShell(bool reportTiming)
    : reportTiming_(reportTiming),
      startedAt_(std::chrono::steady_clock::now()),
      controls_(*this, timers_, utcSecondsNow),
      ownAboutBoxOnly_(wantsOwnAboutBox()) {}

WindowShell::~WindowShell() {
    if (handCursor_ != nullptr) SDL_FreeCursor(handCursor_);
    if (arrowCursor_ != nullptr) SDL_FreeCursor(arrowCursor_);
    if (frame_ != nullptr) SDL_DestroyTexture(frame_);
    images_.release();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool WindowShell::open(std::string& error) {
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
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
        error = "no display to show it on";
        return false;
    }
    // The window is the instrument's case: fixed in size, never scaled for the screen.
    window_ = SDL_CreateWindow("Lumetra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               kClientWidth, kClientHeight, SDL_WINDOW_HIDDEN);
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ != nullptr) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight);
    }
    if (frame_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_StopTextInput();  // the computer's keyboard does not type into the instrument
    images_.load(renderer_);
    if (images_.icon() != nullptr) SDL_SetWindowIcon(window_, images_.icon());
    handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    device.deviceOn = 0;
    // The firmware's framebuffer is black until the first power-on; show it as it stands.
    SDL_UpdateTexture(frame_, nullptr, device.display.framebuffer, kScreenWidth * 4);
    SDL_ShowWindow(window_);
    return true;
}

void WindowShell::run() {
    running_ = true;
    repaint();
    while (running_) {
        fireDueTimers();
        if (!running_) break;
        const std::optional<int64_t> due = timers_.nextDue();
        waitForInput(due ? std::max<int64_t>(*due - elapsedMs(), 0) : -1);
        SDL_Event event;
        while (running_ && SDL_PollEvent(&event)) handle(event);
        if (dirty_) render();
    }
}

int64_t WindowShell::elapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 startedAt_)
        .count();
}

void WindowShell::fireDueTimers() {
    const int64_t now = elapsedMs();
    // After a stall (a suspended machine, the About box) each timer fires once, not once per
    // period it missed.
    timers_.dropMissedPeriods(now);
    timers_.advanceTo(now, [this](int32_t n) {
        if (!controls_.takeExpiry(n)) onTimer(n);
    });
}

// Waits until input arrives or `waitMs` have passed (-1: no timer is due, wait for input).
void WindowShell::waitForInput(int64_t waitMs) {
    SDL_Event event;
    if (device.linkState == 0) {
        const int got = waitMs < 0 ? SDL_WaitEvent(&event)
                                   : SDL_WaitEventTimeout(&event, static_cast<int>(waitMs));
        if (got != 0) handle(event);
        return;
    }
    // A served PC connection: wait on its socket as well, at most the poll interval, then
    // serve what arrived. Window events wait in SDL's queue meanwhile.
    const int64_t slice = waitMs < 0 ? kLinkPollMs : std::min(waitMs, kLinkPollMs);
    const int fd = linkPollFd();
    if (fd >= 0) {
        pollfd watch{fd, POLLIN, 0};
        poll(&watch, 1, static_cast<int>(slice));
    } else if (SDL_WaitEventTimeout(&event, static_cast<int>(slice)) != 0) {
        handle(event);
    }
    pollLink();
}

void WindowShell::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED) {
                repaint();
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                running_ = false;
            }
            break;
        case SDL_KEYDOWN:
            // Enter and Escape close the window as its close box does; they first close an
            // open menu or the window's own About box. F1 opens the About box.
            if (aboutBoxOpen_ &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_RETURN ||
                 event.key.keysym.sym == SDLK_KP_ENTER)) {
                aboutBoxOpen_ = false;
                dirty_ = true;
            } else if (event.key.keysym.sym == SDLK_ESCAPE && menu_.isOpen()) {
                menu_.close();
                dirty_ = true;
            } else if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_RETURN ||
                       event.key.keysym.sym == SDLK_KP_ENTER) {
                running_ = false;
            } else if (event.key.keysym.sym == SDLK_F1) {
                showAboutBox();
            }
            break;
        case SDL_MOUSEMOTION:
            mouseMove(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (aboutBoxOpen_) {
                if (event.button.button == SDL_BUTTON_LEFT) {
                    aboutBoxClick(event.button.x, event.button.y);
                }
            } else if (menu_.isOpen()) {
                menuClick(event.button);
            } else if (event.button.button == SDL_BUTTON_LEFT) {
                const uint32_t queuedMs = SDL_GetTicks() - event.button.timestamp;
                clickedAt_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(queuedMs);
                mouseDown(event.button.x, event.button.y);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                // The face's menu opens at the pointer, kept inside the window.
                menu_.openAt(event.button.x, event.button.y);
                mouseMove(event.button.x, event.button.y);
                dirty_ = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) mouseUp(event.button.x, event.button.y);
            break;
        default:
            break;
    }
}

void WindowShell::mouseDown(int32_t x, int32_t y) {
    const int key = keyAtPoint(x, y);
    if (key < 0) return;
    buttonDown_ = 1;
    showKey(key, KeyPicture::Held);
    mouseMove(x, y);
    // Timers the key starts count from now.
    fireDueTimers();
    pendingKeyName_ = keyName(static_cast<KeyCode>(key));
    hostKey(static_cast<KeyCode>(key));
    pendingKeyName_ = nullptr;
}

void WindowShell::mouseUp(int32_t x, int32_t y) {
    buttonDown_ = 0;
    const int key = keyAtPoint(x, y);
    if (key < 0) return;
    // Only the key under the pointer comes up; one left by dragging stays held in the picture.
    showKey(key, KeyPicture::Released);
}

void WindowShell::mouseMove(int32_t x, int32_t y) {
    if (menu_.hover(x, y)) dirty_ = true;
    const bool overKey = !menu_.isOpen() && !aboutBoxOpen_ && keyAtPoint(x, y) >= 0;
    if (overKey != handShown_) {
        SDL_Cursor* cursor = overKey ? handCursor_ : arrowCursor_;
        if (cursor != nullptr) SDL_SetCursor(cursor);
        handShown_ = overKey;
    }
}

void WindowShell::menuClick(const SDL_MouseButtonEvent& button) {
    dirty_ = true;
    if (button.button != SDL_BUTTON_LEFT) {
        menu_.close();
        render();
        return;
    }
    const RightClickMenu::Choice choice =
        menu_.click(button.x, button.y, controls_.instrumentOn());
    render();
    choose(choice);
}

// Each control is one call into the controls, as the script command that repeats it.
void WindowShell::choose(const RightClickMenu::Choice& choice) {
    using Kind = RightClickMenu::Choice::Kind;
    if (choice.kind == Kind::About) {
        showAboutBox();
        return;
    }
    if (choice.kind == Kind::None) return;
    // Timers due before the choice run first, and a run-down counts from now.
    fireDueTimers();
    switch (choice.kind) {
        case Kind::Battery:
            controls_.setBattery(kBatteryPresets[choice.index].percent);
            break;
        case Kind::RunDown:
            controls_.runDownBattery();
            break;
        case Kind::Network:
            controls_.setNetwork(choice.index);
            break;
        default:
            break;
    }
}

void WindowShell::showAboutBox() {
    const SDL_MessageBoxButtonData ok = {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION,
                                    window_,
                                    "About Lumetra",
                                    "Lumetra Version 1.0",
                                    1,
                                    &ok,
                                    nullptr};
    int pressed = 0;
    if (!ownAboutBoxOnly_ && SDL_ShowMessageBox(&box, &pressed) == 0) {
        repaint();
        return;
    }
    // No message box here (an X server without its core fonts, say), or the own one asked
    // for: the window shows its own, over the face, until OK, Enter or Escape.
    aboutBoxOpen_ = true;
    menu_.close();
    dirty_ = true;
}

void WindowShell::aboutBoxClick(int32_t x, int32_t y) {
    const SDL_Point p{x, y};
    const SDL_Rect ok = {kAboutBoxOrigin.x + kAboutOkOrigin.x, kAboutBoxOrigin.y + kAboutOkOrigin.y,
                         kAboutOkSize.x, kAboutOkSize.y};
    if (SDL_PointInRect(&p, &ok) == SDL_TRUE) {
        aboutBoxOpen_ = false;
        dirty_ = true;
    }
}

void WindowShell::repaint() {
    // A repaint shows the bare face again, then the current frame.
    std::fill(std::begin(keyPictures_), std::end(keyPictures_), KeyPicture::Face);
    drawOrder_.clear();
    dirty_ = true;
    presentFrame();
}

void WindowShell::showKey(int key, KeyPicture picture) {
    keyPictures_[key] = picture;
    drawOrder_.erase(std::remove(drawOrder_.begin(), drawOrder_.end(), key), drawOrder_.end());
    drawOrder_.push_back(key);
    dirty_ = true;
}

void WindowShell::present(const uint32_t* pixels) {
    if (frame_ == nullptr) return;
    SDL_UpdateTexture(frame_, nullptr, pixels, kScreenWidth * static_cast<int>(sizeof(uint32_t)));
    render();
    if (pendingKeyName_ != nullptr) {
        reportShown(pendingKeyName_);
        pendingKeyName_ = nullptr;
    }
}

void WindowShell::render() {
    dirty_ = false;
    if (images_.face() != nullptr) {
        const SDL_Rect face = {kFaceImageOrigin.x, kFaceImageOrigin.y, kFaceImageWidth,
                               kFaceImageHeight};
        SDL_RenderCopy(renderer_, images_.face(), nullptr, &face);
    } else {
        drawPlainFace();
    }
    for (int key : drawOrder_) drawKeyPicture(key);
    const SDL_Rect screen = {kScreenOrigin.x, kScreenOrigin.y, kScreenWidth, kScreenHeight};
    SDL_RenderCopy(renderer_, frame_, nullptr, &screen);
    menu_.draw(renderer_, images_, controls_.instrumentOn());
    if (aboutBoxOpen_) drawAboutBox();
    SDL_RenderPresent(renderer_);
    if (!facePainted_) {
        facePainted_ = true;
        if (reportTiming_) {
            std::fprintf(stderr, "lumetra: face painted %.1f ms after start (monotonic %.3f ms)\n",
                         msSince(startedAt_), monotonicMs());
        }
    }
}

void WindowShell::drawPlainFace() {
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
        SDL_Rect inner = {r.x + 3, r.y + 3, r.w - 6, r.h - 6};
        SDL_RenderFillRect(renderer_, &inner);
    }
}

void WindowShell::drawKeyPicture(int key) {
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
    if (held) ++inner.x, ++inner.y;
    setColour(renderer_, held ? kPlainHeldKey : kPlainKey);
    SDL_RenderFillRect(renderer_, &inner);
}

void WindowShell::drawAboutBox() {
    const SDL_Rect box = {kAboutBoxOrigin.x, kAboutBoxOrigin.y, kAboutBoxWidth, kAboutBoxHeight};
    if (images_.aboutBox() != nullptr) {
        SDL_RenderCopy(renderer_, images_.aboutBox(), nullptr, &box);
        return;
    }
    // Without its picture: a plain panel with its OK button.
    SDL_SetRenderDrawColor(renderer_, 240, 240, 240, 255);
    SDL_RenderFillRect(renderer_, &box);
    const SDL_Rect ok = {box.x + kAboutOkOrigin.x, box.y + kAboutOkOrigin.y, kAboutOkSize.x,
                         kAboutOkSize.y};
    SDL_SetRenderDrawColor(renderer_, 120, 124, 132, 255);
    SDL_RenderFillRect(renderer_, &ok);
}

void WindowShell::reportShown(const char* what) {
    if (!reportTiming_) return;
    std::fprintf(stderr, "lumetra: %s shown %.2f ms after the click (monotonic %.3f ms)\n", what,
                 msSince(clickedAt_), monotonicMs());
}

void WindowShell::startTimer(int32_t n, int32_t periodMs) {
    timers_.start(n, periodMs);
}

void WindowShell::stopTimer(int32_t n) {
    timers_.stop(n);
}

UtcTime WindowShell::utcNow() {
    return controls_.utcNow();
}
