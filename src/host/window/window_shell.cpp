#include "host/window/window_shell.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "display/present_frame.h"
#include "host/console/console_answers.h"
#include "host/console/console_server.h"
#include "host/link_options.h"
#include "host/printable_text.h"
#include "host/scenario_folder.h"
#include "host/scenario_loading.h"
#include "host/utc_clock.h"
#include "host/window/input_wait.h"
#include "host/window/screenshots.h"
#include "runtime/device_state.h"
#include "runtime/display_state.h"

namespace {

void sayOnStandardError(const std::string& line) {
    std::fprintf(stderr, "lumetra: %s\n", line.c_str());
}

// While a console is open the loop looks at its sockets at least this often.
constexpr int64_t kConsolePollMs = 10;

}  // namespace

// A console's keys and controls are the user's, as the mouse's and the menu's are: they go into
// a recording, and wait while a recording is replayed.
class WindowShell::ConsoleSide final : public ConsoleTarget {
public:
    explicit ConsoleSide(WindowShell& shell)
        : shell_(shell),
          server_([this](std::string_view line) { return answerConsoleLine(line, *this); },
                  sayOnStandardError) {}

    ConsoleServer& server() { return server_; }

    void pressKey(KeyCode code) override { shell_.pressKey(code); }
    Controls& controls() override { return shell_.session_.controls(); }
    const uint32_t* shownFrame() const override { return shell_.view_.shownFrame().data(); }
    void shotWritten(const std::string& path) override { shell_.session_.recordShot(path); }
    std::string refusal() const override {
        return shell_.replaying() ? "a recording is being replayed: its keys and controls are "
                                    "the only ones until it ends"
                                  : "";
    }
    bool recording() const override { return shell_.session_.recording(); }
    // Timers due before the command run first, and what it starts counts from now.
    void beforeCommands() override { shell_.time_.fireDue(); }

private:
    WindowShell& shell_;
    ConsoleServer server_;
};

WindowShell::~WindowShell() = default;

WindowShell::WindowShell(WindowOptions options)
    : options_(std::move(options)),
      timing_(options_.reportTiming),
      session_(utcSecondsNow,
               {[this](const uint32_t* pixels) { present(pixels); }, {}, sayOnStandardError}),
      time_(session_) {
    if (options_.clockStart) session_.controls().setClock(*options_.clockStart);
}

WindowShell::OpenFault WindowShell::open(std::string& error) {
    // The firmware's framebuffer is black until the first power-on; it shows as it stands.
    if (!view_.open(options_.scale, device.display.framebuffer, error)) return OpenFault::NoWindow;
    device.deviceOn = 0;
    if (!options_.recordPath.empty() && !session_.recordFromHere(options_.recordPath, error)) {
        return OpenFault::Recording;
    }
    if (options_.replay) {
        replay_.emplace(
            session_, *options_.replay, options_.replayPath,
            ReplayPlayer::Hooks{
                [this](int key) {
                    view_.showKey(key, WindowView::KeyPicture::Held);
                    timing_.clicked(std::chrono::steady_clock::now());
                    pressKey(key);
                },
                [this](int key) { view_.showKey(key, WindowView::KeyPicture::Released); },
                [this](const std::string& path, std::string& why) {
                    return writeScreenShot(view_.shownFrame(), path, why);
                },
                [this] { endReplay(); }});
        time_.replay(*replay_, options_.speed);
    }
    view_.show(options_.scale.has_value());
    return OpenFault::None;
}

bool WindowShell::openConsole(std::string& error) {
    const ConsoleOptions& options = options_.console;
    if (!options.port) return true;
    console_ = std::make_unique<ConsoleSide>(*this);
    if (!console_->server().listen(options.address, *options.port,
                                   isLoopbackAddress(options.address), error)) {
        console_.reset();
        return false;
    }
    sayOnStandardError(consoleListeningLine(options.address, console_->server().port()));
    return true;
}

void WindowShell::run() {
    running_ = true;
    repaint();
    while (running_) {
        // Behind the window's own About box the instrument waits, as it does behind the
        // system's message box: no timer, replay step or PC is served until it closes.
        const bool instrumentWaits = about_.isOpen();
        if (!instrumentWaits) {
            time_.fireDue();
            session_.noteServedPc();
            if (replay_) replay_->releaseKey(false);
        }
        if (!running_) break;
        if (view_.dirty()) render();
        int64_t waitMs = instrumentWaits ? -1 : time_.wallMsUntilNext();
        if (console_ && !instrumentWaits) {
            waitMs = waitMs < 0 ? kConsolePollMs : std::min(waitMs, kConsolePollMs);
            if (console_->server().linesWaiting()) waitMs = 0;
        }
        waitForInput(waitMs, !about_.isOpen(), [this](const SDL_Event& event) { handle(event); });
        session_.noteServedPc();
        SDL_Event event;
        while (running_ && SDL_PollEvent(&event)) handle(event);
        // The consoles wait behind the About box as the instrument does.
        if (running_ && console_ && !about_.isOpen()) console_->server().serve();
        if (view_.dirty()) render();
    }
    if (console_) console_->server().close(1000);
    if (session_.recording()) session_.stopRecording();
}

void WindowShell::endReplay() {
    menu_.setReplaying(false);
    view_.markDirty();
    time_.replayEnded();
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
            keyDown(event.key);
            break;
        case SDL_MOUSEMOTION:
            mouseMove(view_.facePoint(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // Everything past here works in the face's own coordinates, whatever the scale.
            const FacePoint p = view_.facePoint(event.button.x, event.button.y);
            if (about_.isOpen()) {
                if (event.button.button == SDL_BUTTON_LEFT && about_.click(p)) view_.markDirty();
            } else if (menu_.isOpen()) {
                menuClick(p, event.button.button);
            } else if (event.button.button == SDL_BUTTON_LEFT) {
                const uint32_t queuedMs = SDL_GetTicks() - event.button.timestamp;
                timing_.clicked(std::chrono::steady_clock::now() -
                                std::chrono::milliseconds(queuedMs));
                mouseDown(p);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                // The face's menu opens at the pointer, kept inside the window.
                menu_.setReplaying(replaying());
                menu_.setScenarios(scenarioFilesHere(), canChooseScenario());
                menu_.openAt(p.x, p.y);
                mouseMove(p);
                view_.markDirty();
            }
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                mouseUp(view_.facePoint(event.button.x, event.button.y));
            }
            break;
        default:
            break;
    }
}

// Enter and Escape close the window as its close box does; they first close an open menu or
// the window's own About box. F1 opens the About box, F12 saves a screenshot; no key types
// into the instrument.
void WindowShell::keyDown(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool closing = sym == SDLK_ESCAPE || sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if (about_.isOpen() && closing) {
        about_.close();
        view_.markDirty();
    } else if (sym == SDLK_ESCAPE && menu_.isOpen()) {
        menu_.close();
        view_.markDirty();
    } else if (closing) {
        running_ = false;
    } else if (sym == SDLK_F1) {
        showAboutBox();
    } else if (sym == SDLK_F12 && key.repeat == 0) {
        saveScreenshot();
    }
}

void WindowShell::mouseDown(FacePoint p) {
    const int key = keyAtPoint(p.x, p.y);
    // While a recording is replayed its keys are the only ones.
    if (key < 0 || replaying()) return;
    view_.showKey(key, WindowView::KeyPicture::Held);
    mouseMove(p);
    // Timers the key starts count from now.
    time_.fireDue();
    pressKey(key);
}

void WindowShell::mouseUp(FacePoint p) {
    const int key = keyAtPoint(p.x, p.y);
    if (key < 0 || replaying()) return;
    // Only the key under the pointer comes up; one left by dragging stays held in the picture.
    view_.showKey(key, WindowView::KeyPicture::Released);
}

void WindowShell::mouseMove(FacePoint p) {
    if (menu_.hover(p.x, p.y)) view_.markDirty();
    view_.showHand(!menu_.isOpen() && !about_.isOpen() && keyAtPoint(p.x, p.y) >= 0);
}

void WindowShell::pressKey(int key) {
    timing_.keyHanded(keyName(static_cast<KeyCode>(key)));
    session_.pressKey(static_cast<KeyCode>(key));
    timing_.keyDone();
}

void WindowShell::menuClick(FacePoint p, uint8_t button) {
    view_.markDirty();
    if (button != SDL_BUTTON_LEFT) {
        menu_.close();
        render();
        return;
    }
    menu_.setRecording(session_.recording(), canStartRecording());
    menu_.setReplaying(replaying());
    menu_.setScenarios(menu_.scenarios(), canChooseScenario());
    const RightClickMenu::Choice choice = menu_.click(p.x, p.y, session_.controls().instrumentOn());
    render();
    choose(choice);
}

// A recording starts with the instrument as the program starts it, so one can be started only
// while the instrument is off (and no recording is being replayed).
bool WindowShell::canStartRecording() const {
    return device.deviceOn == 0 && !replaying();
}

// A scenario takes the place of the world the instrument runs in, so it is chosen as a
// recording is started, while the instrument is off; never in the middle of a recording.
bool WindowShell::canChooseScenario() const {
    return canStartRecording() && !session_.recording();
}

void WindowShell::chooseScenario(int32_t index) {
    const std::vector<std::string>& names = menu_.scenarios();
    if (!canChooseScenario() || index < 0 || static_cast<size_t>(index) >= names.size()) return;
    const std::string path = std::string(kScenarioFolder) + "/" + names[index];
    std::string error;
    if (!loadScenarioHere(path, error)) {
        sayOnStandardError(printableText(error));
        return;
    }
    session_.restartInstrument();
    sayOnStandardError("scenario " + path + " runs from the next power-on");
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
        case Kind::WindowShot: {
            std::vector<uint32_t> pixels;
            render(&pixels);
            saveWindowShot(pixels, view_.width(), view_.height());
            return;
        }
        case Kind::Scenario:
            chooseScenario(choice.index);
            return;
        case Kind::Recording:
            if (session_.recording()) {
                session_.stopRecording();
            } else if (canStartRecording()) {
                session_.recordAfresh([](std::string& error) {
                    return newTimedPath("recordings", "recording", ".txt", error);
                });
            }
            return;
        default:
            break;
    }
    // Timers due before the choice run first, and a run-down counts from now.
    time_.fireDue();
    Controls& controls = session_.controls();
    if (choice.kind == Kind::Battery) controls.setBattery(kBatteryPresets[choice.index].percent);
    if (choice.kind == Kind::RunDown) controls.runDownBattery();
    if (choice.kind == Kind::Network) controls.setNetwork(choice.index);
}

// The screen as last shown, 240 x 320, into screenshots/; a session being recorded takes the
// same shot in its replay.
void WindowShell::saveScreenshot() {
    const std::string path = saveScreenShot(view_.shownFrame());
    if (!path.empty()) session_.recordShot(path);
}

void WindowShell::showAboutBox() {
    if (about_.show(view_.window())) {
        repaint();
        return;
    }
    menu_.close();
    view_.markDirty();
}

void WindowShell::repaint() {
    // A repaint shows the bare face again, then the current frame.
    view_.clearKeys();
    presentFrame();
}

void WindowShell::present(const uint32_t* pixels) {
    if (!view_.isOpen()) return;
    view_.showFrame(pixels);
    timing_.framePresented();
    // A replay may present far more frames than a display shows (a dense recording at a
    // high speed): its frames are shown by the loop, the latest once a frame.
    if (replaying()) {
        view_.markDirty();
        return;
    }
    render();
}

void WindowShell::render(std::vector<uint32_t>* windowPixels) {
    menu_.setRecording(session_.recording(), canStartRecording());
    menu_.setReplaying(replaying());
    view_.render({menu_, session_.controls().instrumentOn(), about_.isOpen()}, windowPixels);
    timing_.rendered();
}
