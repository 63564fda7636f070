#include "host/window/window_shell.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "display/present_frame.h"
#include "host/headless/image_writer.h"
#include "host/key_table.h"
#include "host/printable_text.h"
#include "host/utc_clock.h"
#include "host/window/screenshots.h"
#include "host/window/window_scale.h"
#include "host/window/x_errors.h"
#include "instrument/events.h"
#include "link/link_poll.h"
#include "link/link_socket.h"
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
// How long a replayed key shows itself held, in real time.
constexpr std::chrono::milliseconds kReplayKeyHeld{200};
// How long a replay that has fallen behind (a dense recording at a high speed) works through
// its steps before the window shows a frame and takes its events again: well inside a
// display's frame, so Escape, the close box and a SIGTERM end it at once.
constexpr std::chrono::milliseconds kCatchUpSlice{8};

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

WindowShell::WindowShell(WindowOptions options)
    : options_(std::move(options)),
      startedAt_(std::chrono::steady_clock::now()),
      controls_(*this, timers_, utcSecondsNow),
      ownAboutBoxOnly_(wantsOwnAboutBox()) {
    // A session that is recorded or replayed, or given a clock, keeps its clock on shell
    // time: the replay's shell time is not the computer's.
    std::optional<int64_t> start = options_.clockStart;
    if (!start && options_.replay && options_.replay->hasHeader &&
        options_.replay->header.clockSeconds >= 0) {
        start = options_.replay->header.clockSeconds;
    }
    if (!start && (!options_.recordPath.empty() || options_.replay)) start = utcSecondsNow();
    if (start) controls_.setClock(*start);
    // Every control the menu gives goes into a recording as its script line.
    controls_.setListener([this](const std::string& line) { recordControl(line); });
}

WindowShell::~WindowShell() {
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

WindowShell::OpenFault WindowShell::open(std::string& error) {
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
        return OpenFault::NoWindow;
    }
    // Without a display SDL falls back to drawing into memory, which nobody would see.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
        error = "no display to show it on";
        return OpenFault::NoWindow;
    }
    // The window is the instrument's case, fixed in size: the face 1:1, or at the scale asked
    // for, or at the largest below 1 that fits the display. Its frame is known once it shows.
    scale_ = options_.scale.value_or(1);
    SDL_Rect usable{};
    if (!options_.scale && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale_ = fittingScale(kClientWidth, kClientHeight, 0, 0, usable.w, usable.h);
    }
    window_ = SDL_CreateWindow("Lumetra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               scaledLength(kClientWidth, scale_),
                               scaledLength(kClientHeight, scale_), SDL_WINDOW_HIDDEN);
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ != nullptr) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight);
    }
    if (frame_ == nullptr || !setScale(scale_, error)) {
        if (error.empty()) error = SDL_GetError();
        return OpenFault::NoWindow;
    }
    SDL_StopTextInput();  // the computer's keyboard does not type into the instrument
    images_.load(renderer_);
    if (images_.icon() != nullptr) SDL_SetWindowIcon(window_, images_.icon());
    handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    device.deviceOn = 0;
    // The firmware's framebuffer is black until the first power-on; show it as it stands.
    SDL_UpdateTexture(frame_, nullptr, device.display.framebuffer, kScreenWidth * 4);
    shownFrame_.assign(device.display.framebuffer, device.display.framebuffer + kScreenPixels);
    if (!options_.recordPath.empty()) {
        std::string why;
        if (!beginRecording(recording_, options_.recordPath, controls_.clockSeconds(), 0, why)) {
            error = why;
            return OpenFault::Recording;
        }
    }
    if (options_.replay) {
        replaying_ = true;
        replayOrigin_ = 0;
        pacing_.setSpeed(options_.speed, 0);
    }
    SDL_ShowWindow(window_);
    if (!options_.scale) fitToDisplay();
    if (scale_ != 1 && !options_.scale) {
        std::fprintf(stderr,
                     "lumetra: the window does not fit the display 1:1 and opens at scale %.2f "
                     "(--scale chooses another)\n",
                     scale_);
    }
    return OpenFault::None;
}

bool WindowShell::setScale(double scale, std::string& error) {
    scale_ = scale;
    if (composed_ != nullptr) SDL_DestroyTexture(composed_);
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    composed_ = nullptr;
    scaled_ = nullptr;
    const int32_t width = scaledLength(kClientWidth, scale);
    const int32_t height = scaledLength(kClientHeight, scale);
    SDL_SetWindowSize(window_, width, height);
    dirty_ = true;
    if (scale == 1) return true;
    composed_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  kClientWidth, kClientHeight);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    if (composed_ == nullptr || scaled_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    composedPixels_.assign(static_cast<size_t>(kClientWidth) * kClientHeight, 0);
    scaledPixels_.assign(static_cast<size_t>(width) * height, 0);
    return true;
}

// Once the window shows, its frame is known: if the frame leaves it too big for the display's
// usable area, it shrinks to fit.
void WindowShell::fitToDisplay() {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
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

void WindowShell::run() {
    running_ = true;
    repaint();
    while (running_) {
        // Behind the window's own About box the instrument waits, as it does behind the
        // system's message box: no timer, replay step or PC is served until it closes.
        const bool instrumentWaits = aboutBoxOpen_;
        if (!instrumentWaits) {
            fireDueTimers();
            noteServedPc();
            releaseReplayKey(false);
        }
        if (!running_) break;
        if (dirty_) render();
        waitForInput(instrumentWaits ? -1 : wallMsUntilNextEvent());
        noteServedPc();
        SDL_Event event;
        while (running_ && SDL_PollEvent(&event)) handle(event);
        if (dirty_) render();
    }
    if (recording_.isOpen()) stopRecording();
}

void WindowShell::fireDueTimers() {
    int64_t now = std::max(pacing_.now(), timers_.now());
    // A replay still behind goes on from its next step: the timers go no further than that.
    if (replaying_ && !runReplayUntil(now)) {
        now = replayOrigin_ + options_.replay->steps[replayNext_].atMs;
    }
    // After a stall (a suspended machine, the About box) each timer fires once, not once per
    // period it missed; but a session that is recorded or replayed keeps every expiry, as
    // its replay on virtual time will.
    if (!recording_.isOpen() && !replaying_) timers_.dropMissedPeriods(now);
    timers_.advanceTo(now, [this](int32_t n) { expire(n); });
}

void WindowShell::expire(int32_t n) {
    if (!controls_.takeExpiry(n)) onTimer(n);
}

// Takes the replay's steps due by shell time `now`, each after the expiries due before or
// with it, as the headless shell's `wait` hands them out. False when a slice of real time has
// gone by before all were taken: the rest follow after the window has had its turn.
bool WindowShell::runReplayUntil(int64_t now) {
    const ReplayScript& script = *options_.replay;
    const auto sliceEnd = std::chrono::steady_clock::now() + kCatchUpSlice;
    while (replaying_ && replayNext_ < script.steps.size() &&
           replayOrigin_ + script.steps[replayNext_].atMs <= now) {
        if (std::chrono::steady_clock::now() >= sliceEnd) return false;
        const ReplayStep& step = script.steps[replayNext_++];
        timers_.advanceTo(replayOrigin_ + step.atMs, [this](int32_t n) { expire(n); });
        replayStep(step);
    }
    if (replaying_ && replayNext_ == script.steps.size() && replayOrigin_ + script.endMs <= now) {
        timers_.advanceTo(replayOrigin_ + script.endMs, [this](int32_t n) { expire(n); });
        endReplay("has ended");
    }
    return true;
}

void WindowShell::replayStep(const ReplayStep& step) {
    const Command& command = step.command;
    // Every kind of command a script holds has its case here, so that a new one cannot be
    // passed over in the window's replay unnoticed.
    switch (command.kind) {
        case CommandKind::Key:
            pressReplayKey(command.key);
            break;
        case CommandKind::Click: {
            const int key = keyAtPoint(command.x, command.y);
            if (key >= 0) pressReplayKey(key);
            break;
        }
        case CommandKind::Shot: {
            // A shot that cannot be written ends the replay there, as it ends the headless
            // shell's: what follows would not be what the recording asks for.
            std::string error;
            if (!writeShot(command.path, error)) {
                std::fprintf(stderr, "lumetra: %s:%d: %s\n",
                             printableText(options_.replayPath).c_str(), step.line,
                             printableText(error).c_str());
                endReplay("stops here");
            }
            break;
        }
        case CommandKind::Battery:
            controls_.setBattery(command.percent);
            break;
        case CommandKind::BatteryRunDown:
            controls_.runDownBattery();
            break;
        case CommandKind::Network:
            controls_.setNetwork(command.condition);
            break;
        case CommandKind::Clock:
            controls_.setClock(command.utcSeconds);
            break;
        case CommandKind::Wait:
        case CommandKind::Serve:
            break;  // time only: the replay's steps are placed by it
    }
}

// A replayed key shows itself held for a moment, as a click would, so a trainer's class sees
// which key it was.
void WindowShell::pressReplayKey(int key) {
    releaseReplayKey(true);
    showKey(key, KeyPicture::Held);
    replayHeldKey_ = key;
    replayReleaseAt_ = std::chrono::steady_clock::now() + kReplayKeyHeld;
    pendingKeyName_ = keyName(static_cast<KeyCode>(key));
    clickedAt_ = std::chrono::steady_clock::now();
    hostKey(static_cast<KeyCode>(key));
    pendingKeyName_ = nullptr;
}

void WindowShell::releaseReplayKey(bool always) {
    if (replayHeldKey_ < 0) return;
    if (!always && std::chrono::steady_clock::now() < replayReleaseAt_) return;
    showKey(replayHeldKey_, KeyPicture::Released);
    replayHeldKey_ = -1;
}

void WindowShell::endReplay(const char* how) {
    replaying_ = false;
    menu_.setReplaying(false);
    dirty_ = true;
    // From here on the session is the user's, on the wall clock.
    pacing_.setSpeed(1, std::max(pacing_.now(), timers_.now()));
    std::fprintf(stderr, "lumetra: the replay of '%s' %s; the keys work again\n",
                 printableText(options_.replayPath).c_str(), how);
}

// Wall milliseconds until the next expiry, replay step or end of a replayed key's picture;
// -1 when nothing is due.
int64_t WindowShell::wallMsUntilNextEvent() const {
    std::optional<int64_t> due = timers_.nextDue();
    if (replaying_) {
        const ReplayScript& script = *options_.replay;
        const int64_t next =
            replayOrigin_ +
            (replayNext_ < script.steps.size() ? script.steps[replayNext_].atMs : script.endMs);
        due = due ? std::min(*due, next) : next;
    }
    int64_t wait = due ? pacing_.wallMsUntil(*due) : -1;
    if (replayHeldKey_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              replayReleaseAt_ - std::chrono::steady_clock::now())
                              .count();
        const int64_t release = std::max<int64_t>(left, 0);
        wait = wait < 0 ? release : std::min(wait, release);
    }
    return wait;
}

// Waits until input arrives or `waitMs` have passed (-1: no timer is due, wait for input).
void WindowShell::waitForInput(int64_t waitMs) {
    SDL_Event event;
    if (device.linkState == 0 || aboutBoxOpen_) {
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
            // open menu or the window's own About box. F1 opens the About box, F12 saves a
            // screenshot; no key types into the instrument.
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
            } else if (event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0) {
                saveScreenshot();
            }
            break;
        case SDL_MOUSEMOTION:
            mouseMove(facePoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // Everything past here works in the face's own coordinates, whatever the scale.
            const FacePoint p = facePoint(event.button.x, event.button.y);
            if (aboutBoxOpen_) {
                if (event.button.button == SDL_BUTTON_LEFT) aboutBoxClick(p);
            } else if (menu_.isOpen()) {
                menuClick(p, event.button.button);
            } else if (event.button.button == SDL_BUTTON_LEFT) {
                const uint32_t queuedMs = SDL_GetTicks() - event.button.timestamp;
                clickedAt_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(queuedMs);
                mouseDown(p);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                // The face's menu opens at the pointer, kept inside the window.
                menu_.setReplaying(replaying_);
                menu_.openAt(p.x, p.y);
                mouseMove(p);
                dirty_ = true;
            }
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                mouseUp(facePoint(event.button.x, event.button.y));
            }
            break;
        default:
            break;
    }
}

FacePoint WindowShell::facePoint(int32_t x, int32_t y) const {
    if (scale_ == 1) return {x, y};
    return {faceCoordinate(x, scale_), faceCoordinate(y, scale_)};
}

void WindowShell::mouseDown(FacePoint p) {
    const int key = keyAtPoint(p.x, p.y);
    // While a recording is replayed its keys are the only ones.
    if (key < 0 || replaying_) return;
    buttonDown_ = 1;
    showKey(key, KeyPicture::Held);
    mouseMove(p);
    // Timers the key starts count from now.
    fireDueTimers();
    recordKey(static_cast<KeyCode>(key));
    pendingKeyName_ = keyName(static_cast<KeyCode>(key));
    hostKey(static_cast<KeyCode>(key));
    pendingKeyName_ = nullptr;
}

void WindowShell::mouseUp(FacePoint p) {
    buttonDown_ = 0;
    const int key = keyAtPoint(p.x, p.y);
    if (key < 0 || replaying_) return;
    // Only the key under the pointer comes up; one left by dragging stays held in the picture.
    showKey(key, KeyPicture::Released);
}

void WindowShell::mouseMove(FacePoint p) {
    if (menu_.hover(p.x, p.y)) dirty_ = true;
    const bool overKey = !menu_.isOpen() && !aboutBoxOpen_ && keyAtPoint(p.x, p.y) >= 0;
    if (overKey != handShown_) {
        SDL_Cursor* cursor = overKey ? handCursor_ : arrowCursor_;
        if (cursor != nullptr) SDL_SetCursor(cursor);
        handShown_ = overKey;
    }
}

void WindowShell::menuClick(FacePoint p, uint8_t button) {
    dirty_ = true;
    if (button != SDL_BUTTON_LEFT) {
        menu_.close();
        render();
        return;
    }
    menu_.setRecording(recording_.isOpen(), canStartRecording());
    menu_.setReplaying(replaying_);
    const RightClickMenu::Choice choice = menu_.click(p.x, p.y, controls_.instrumentOn());
    render();
    choose(choice);
}

// A recording starts with the instrument as the program starts it, so one can be started only
// while the instrument is off (and no recording is being replayed).
bool WindowShell::canStartRecording() const {
    return device.deviceOn == 0 && !replaying_;
}

// Each control is one call into the controls, as the script command that repeats it.
void WindowShell::choose(const RightClickMenu::Choice& choice) {
    using Kind = RightClickMenu::Choice::Kind;
    switch (choice.kind) {
        case Kind::None:
            return;
        case Kind::About:
            showAboutBox();
            return;
        // What is saved is what shows now.
        case Kind::Screenshot:
            saveScreenshot();
            return;
        case Kind::WindowShot:
            saveWindowShot();
            return;
        case Kind::Recording:
            if (recording_.isOpen()) {
                stopRecording();
            } else if (canStartRecording()) {
                startRecordingFromMenu();
            }
            return;
        default:
            break;
    }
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

void WindowShell::aboutBoxClick(FacePoint at) {
    const SDL_Point p{at.x, at.y};
    const SDL_Rect ok = {kAboutBoxOrigin.x + kAboutOkOrigin.x, kAboutBoxOrigin.y + kAboutOkOrigin.y,
                         kAboutOkSize.x, kAboutOkSize.y};
    if (SDL_PointInRect(&p, &ok) == SDL_TRUE) {
        aboutBoxOpen_ = false;
        dirty_ = true;
    }
}

// The screen as last shown, 240 x 320, into screenshots/; a session being recorded takes the
// same shot in its replay.
void WindowShell::saveScreenshot() {
    std::string error;
    const std::string path = newTimedPath("screenshots", "screen", ".png", error);
    if (path.empty() || !writeShot(path, error)) {
        std::fprintf(stderr, "lumetra: cannot save a screenshot: %s\n", error.c_str());
        return;
    }
    std::fprintf(stderr, "lumetra: screenshot saved to %s\n", path.c_str());
    if (recording_.isOpen() && !recording_.shot(timers_.now(), path, error)) {
        std::fprintf(stderr, "lumetra: %s; the recording stops here\n", error.c_str());
    }
}

bool WindowShell::writeShot(const std::string& path, std::string& error) {
    ImageFormat format = ImageFormat::Png;
    imageFormatForPath(path, format);
    return writeImage(path, format, shownFrame_.data(), kScreenWidth, kScreenHeight, error);
}

// The whole window as it shows now, at its scale.
void WindowShell::saveWindowShot() {
    std::vector<uint32_t> pixels;
    render(&pixels);
    std::string error;
    const std::string path = newTimedPath("screenshots", "window", ".png", error);
    const int32_t width = scaledLength(kClientWidth, scale_);
    const int32_t height = scaledLength(kClientHeight, scale_);
    if (path.empty() || pixels.size() != static_cast<size_t>(width) * height ||
        !writeImage(path, ImageFormat::Png, pixels.data(), width, height, error)) {
        std::fprintf(stderr, "lumetra: cannot save the window: %s\n",
                     error.empty() ? SDL_GetError() : error.c_str());
        return;
    }
    std::fprintf(stderr, "lumetra: window saved to %s\n", path.c_str());
}

void WindowShell::startRecording(const std::string& path, int64_t clockSeconds) {
    // The clock goes on from where it stands, now counted on shell time as the replay will
    // (set before the recording opens, so it is no line of it).
    controls_.setClock(clockSeconds);
    std::string error;
    if (!beginRecording(recording_, path, clockSeconds, timers_.now(), error)) {
        std::fprintf(stderr, "lumetra: %s\n", error.c_str());
        return;
    }
    std::fprintf(stderr, "lumetra: recording into %s\n", path.c_str());
}

void WindowShell::startRecordingFromMenu() {
    if (!canStartRecording()) return;
    const int64_t clock = controls_.clockSeconds();
    restartInstrument();
    std::string error;
    const std::string path = newTimedPath("recordings", "recording", ".txt", error);
    if (path.empty()) {
        std::fprintf(stderr, "lumetra: cannot start a recording: %s\n", error.c_str());
        return;
    }
    startRecording(path, clock);
}

void WindowShell::stopRecording() {
    std::string error;
    const std::string path = recording_.path();
    if (recording_.close(timers_.now(), error)) {
        std::fprintf(stderr, "lumetra: recording saved to %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "lumetra: %s\n", error.c_str());
    }
}

void WindowShell::recordControl(const std::string& line) {
    std::string error;
    if (recording_.isOpen() && !recording_.command(timers_.now(), line, error)) {
        std::fprintf(stderr, "lumetra: %s; the recording stops here\n", error.c_str());
    }
}

void WindowShell::recordKey(KeyCode key) {
    std::string error;
    if (recording_.isOpen() && !recording_.key(timers_.now(), key, error)) {
        std::fprintf(stderr, "lumetra: %s; the recording stops here\n", error.c_str());
    }
}

// What a PC does over the link is not recorded; the recording says where it was served.
void WindowShell::noteServedPc() {
    if (device.linkState == 0) {
        pcNoted_ = false;
        return;
    }
    if (pcNoted_ || !recording_.isOpen()) return;
    pcNoted_ = true;
    std::string error;
    if (!recording_.comment("a PC is served from here on; what it does is not recorded, so a "
                            "replay may go another way",
                            error)) {
        std::fprintf(stderr, "lumetra: %s; the recording stops here\n", error.c_str());
    }
}

// The instrument as the program starts it: the record as at program start, no timer running,
// the screen black. The PC link goes on listening where it listened (a PC being served is let
// go); until the next power-on nothing polls it, as at program start.
void WindowShell::restartInstrument() {
    const bool chosen = device.link.addressChosen != 0;
    const bool sameUserOnly = device.link.sameUserOnly != 0;
    const bool listening = device.link.listening != 0;
    const uint32_t address = device.link.listenAddress;
    const uint16_t port = linkPort() != 0 ? linkPort() : device.link.listenPort;
    for (int32_t n = 0; n < 32; ++n) timers_.stop(n);
    controls_.reset();
    resetDeviceState();
    if (chosen) chooseLinkAddress(address, port);
    requireSameLinkUser(sameUserOnly);
    if (listening) startListener();
    device.deviceOn = 0;
    present(device.display.framebuffer);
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
    shownFrame_.assign(pixels, pixels + kScreenPixels);
    SDL_UpdateTexture(frame_, nullptr, pixels, kScreenWidth * static_cast<int>(sizeof(uint32_t)));
    if (pendingKeyName_ != nullptr) shownKeyName_ = pendingKeyName_;
    pendingKeyName_ = nullptr;
    // A replay may present far more frames than a display shows (a dense recording at a
    // high speed): its frames are shown by the loop, the latest once a frame.
    if (replaying_) {
        dirty_ = true;
        return;
    }
    render();
}

// Draws the window; at a scale other than 1 the face is drawn 1:1 and then scaled. With
// `windowPixels`, what the window shows is also read into it.
void WindowShell::render(std::vector<uint32_t>* windowPixels) {
    dirty_ = false;
    const int32_t width = scaledLength(kClientWidth, scale_);
    const int32_t height = scaledLength(kClientHeight, scale_);
    if (composed_ != nullptr) {
        SDL_SetRenderTarget(renderer_, composed_);
        drawScene();
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, composedPixels_.data(),
                             kClientWidth * 4);
        SDL_SetRenderTarget(renderer_, nullptr);
        scalePixels(composedPixels_.data(), kClientWidth, kClientHeight, scaledPixels_.data(),
                    width, height);
        SDL_UpdateTexture(scaled_, nullptr, scaledPixels_.data(), width * 4);
        SDL_RenderCopy(renderer_, scaled_, nullptr, nullptr);
        if (windowPixels != nullptr) *windowPixels = scaledPixels_;
    } else {
        drawScene();
        if (windowPixels != nullptr) {
            windowPixels->assign(static_cast<size_t>(width) * height, 0);
            if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888,
                                     windowPixels->data(), width * 4) != 0) {
                windowPixels->clear();
            }
        }
    }
    SDL_RenderPresent(renderer_);
    if (shownKeyName_ != nullptr) {
        reportShown(shownKeyName_);
        shownKeyName_ = nullptr;
    }
    if (!facePainted_) {
        facePainted_ = true;
        if (options_.reportTiming) {
            std::fprintf(stderr, "lumetra: face painted %.1f ms after start (monotonic %.3f ms)\n",
                         msSince(startedAt_), monotonicMs());
        }
    }
}

void WindowShell::drawScene() {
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
    menu_.setRecording(recording_.isOpen(), canStartRecording());
    menu_.setReplaying(replaying_);
    menu_.draw(renderer_, images_, controls_.instrumentOn());
    if (aboutBoxOpen_) drawAboutBox();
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
    if (!options_.reportTiming) return;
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
