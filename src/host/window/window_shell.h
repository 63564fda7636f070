// The desktop window: the instrument's face with its screen live in the opening, the pictured
// keys clicked with the mouse, and the firmware's timers on the wall clock. The shell is the
// loop: it takes the window's events and hands them to the session, the replay, the menu and
// the About box, and has the view show what they changed. Everything that touches SDL or the
// firmware runs on the one thread that calls run().
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/console_options.h"
#include "host/key_table.h"
#include "host/session.h"
#include "host/window/about_box.h"
#include "host/window/replay_player.h"
#include "host/window/replay_script.h"
#include "host/window/right_click_menu.h"
#include "host/window/shell_time.h"
#include "host/window/shown_timing.h"
#include "host/window/window_view.h"
#include "runtime/platform.h"

struct WindowOptions {
    // The moments the first face and each key's screen were shown go to standard error.
    bool reportTiming = false;
    // The instrument's clock at the start (UTC seconds), kept on shell time; the computer's
    // clock when not given.
    std::optional<int64_t> clockStart;
    // Records the session from the start into this file.
    std::string recordPath;
    // Plays this recording (already read and checked) at `speed` times real time.
    std::optional<ReplayScript> replay;
    std::string replayPath;
    double speed = 1;
    // The window's scale; when not given, 1 or the largest below that fits the display.
    std::optional<double> scale;
    // The emulator console, when it has a port.
    ConsoleOptions console;
};

class WindowShell final {
public:
    explicit WindowShell(WindowOptions options);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // Why the window did not open: no window could be (no display), or the recording cannot
    // be written.
    enum class OpenFault : uint8_t { None, NoWindow, Recording };
    // Opens the window, reads its pictures from bmp/ and starts the recording; the fault,
    // with `error` set, when it cannot.
    OpenFault open(std::string& error);
    // Opens the console when the options give it a port, saying on standard error where it
    // listens; false with `error` when it cannot listen.
    bool openConsole(std::string& error);
    // Shows the face and runs until the window is closed. Nothing is saved on close; a
    // recording ends where the session did.
    void run();

    // The firmware's platform: the session the window drives.
    Platform& platform() { return session_; }

private:
    // What the console's commands reach: the session, the shown frame and the shell time.
    class ConsoleSide;

    bool replaying() const { return replay_ && replay_->playing(); }
    void present(const uint32_t* pixels);
    void handle(const SDL_Event& event);
    void keyDown(const SDL_KeyboardEvent& key);
    void mouseDown(FacePoint p);
    void mouseUp(FacePoint p);
    void mouseMove(FacePoint p);
    void menuClick(FacePoint p, uint8_t button);
    bool canStartRecording() const;
    bool canChooseScenario() const;
    void choose(const RightClickMenu::Choice& choice);
    // The scenario file of the submenu's row `index`, read; the instrument then starts afresh.
    void chooseScenario(int32_t index);
    void showAboutBox();
    void saveScreenshot();
    // A key handed to the instrument, by a click or the replay: its screen is timed.
    void pressKey(int key);
    void endReplay();
    void repaint();
    void render(std::vector<uint32_t>* windowPixels = nullptr);

    WindowOptions options_;
    bool running_ = false;
    ShownTiming timing_;
    Session session_;
    ShellTime time_;
    WindowView view_;
    std::optional<ReplayPlayer> replay_;
    RightClickMenu menu_;
    AboutBox about_;
    std::unique_ptr<ConsoleSide> console_;
};
