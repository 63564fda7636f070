// The desktop window: the instrument's face with its screen live in the opening, the pictured
// keys clicked with the mouse, and the firmware's timers on the wall clock. Everything that
// touches SDL or the firmware runs on the one thread that calls run().
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/controls.h"
#include "host/key_table.h"
#include "host/recording.h"
#include "host/timer_scheduler.h"
#include "host/window/face_images.h"
#include "host/window/pacing.h"
#include "host/window/replay_script.h"
#include "host/window/right_click_menu.h"
#include "runtime/key_codes.h"
#include "runtime/platform.h"

struct WindowOptions {
    // The moments the first face and each key's screen were shown go to standard error.
    bool reportTiming = false;
    // The instrument's clock at the start (UTC seconds); the computer's clock when not given.
    std::optional<int64_t> clockStart;
    // Records the session from the start into this file.
    std::string recordPath;
    // Plays this recording (already read and checked) at `speed` times real time.
    std::optional<ReplayScript> replay;
    std::string replayPath;
    double speed = 1;
    // The window's scale; when not given, 1 or the largest below that fits the display.
    std::optional<double> scale;
};

class WindowShell final : public Platform {
public:
    explicit WindowShell(WindowOptions options);
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;
    ~WindowShell() override;

    // Why the window did not open: no window could be (no display), or the recording cannot
    // be written.
    enum class OpenFault : uint8_t { None, NoWindow, Recording };
    // Opens the window, reads its pictures from bmp/ and starts the recording; the fault,
    // with `error` set, when it cannot.
    OpenFault open(std::string& error);
    // Shows the face and runs until the window is closed. Nothing is saved on close; a
    // recording ends where the session did.
    void run();

    void present(const uint32_t* pixels) override;
    void startTimer(int32_t n, int32_t periodMs) override;
    void stopTimer(int32_t n) override;
    UtcTime utcNow() override;

    // The emulator's controls, which the right-click menu drives.
    Controls& controls() { return controls_; }

private:
    // What shows where a key sits: the face itself, or the key's held or released picture
    // drawn over it, which stays until the next repaint.
    enum class KeyPicture : uint8_t { Face, Held, Released };

    void fireDueTimers();
    // Where the scheduler's expiries go: the controls' own timer, or the firmware's.
    void expire(int32_t n);
    bool runReplayUntil(int64_t now);
    void replayStep(const ReplayStep& step);
    void pressReplayKey(int key);
    void releaseReplayKey(bool always);
    // Ends the replay; `how` says so: "has ended", "stops here".
    void endReplay(const char* how);
    int64_t wallMsUntilNextEvent() const;
    void waitForInput(int64_t waitMs);
    void handle(const SDL_Event& event);
    FacePoint facePoint(int32_t x, int32_t y) const;
    void mouseDown(FacePoint p);
    void mouseUp(FacePoint p);
    void mouseMove(FacePoint p);
    void menuClick(FacePoint p, uint8_t button);
    bool canStartRecording() const;
    void choose(const RightClickMenu::Choice& choice);
    void showAboutBox();
    void aboutBoxClick(FacePoint p);
    void saveScreenshot();
    bool writeShot(const std::string& path, std::string& error);
    void saveWindowShot();
    void startRecording(const std::string& path, int64_t clockSeconds);
    void startRecordingFromMenu();
    void stopRecording();
    void recordKey(KeyCode key);
    void recordControl(const std::string& line);
    void noteServedPc();
    void restartInstrument();
    bool setScale(double scale, std::string& error);
    void fitToDisplay();
    void repaint();
    void showKey(int key, KeyPicture picture);
    void render(std::vector<uint32_t>* windowPixels = nullptr);
    void drawScene();
    void drawPlainFace();
    void drawKeyPicture(int key);
    void drawAboutBox();
    void reportShown(const char* what);

    WindowOptions options_;
    bool running_ = false;
    bool dirty_ = false;
    bool facePainted_ = false;
    uint8_t buttonDown_ = 0;
    const char* pendingKeyName_ = nullptr;  // a click whose changed screen is still to be shown
    const char* shownKeyName_ = nullptr;    // a click whose screen the next render shows
    std::chrono::steady_clock::time_point clickedAt_{};
    std::chrono::steady_clock::time_point startedAt_;
    Pacing pacing_;
    TimerScheduler timers_;
    RecordingWriter recording_;
    bool pcNoted_ = false;  // the recording says a PC is being served
    // The replay: the next step to take, the key shown held and when its picture comes up.
    bool replaying_ = false;
    size_t replayNext_ = 0;
    int64_t replayOrigin_ = 0;
    int replayHeldKey_ = -1;
    std::chrono::steady_clock::time_point replayReleaseAt_{};
    std::vector<uint32_t> shownFrame_;  // the frame last presented, for screenshots
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;
    // At a scale other than 1 the face is drawn 1:1 into `composed_`, read back, scaled and
    // shown through `scaled_`.
    double scale_ = 1;
    SDL_Texture* composed_ = nullptr;
    SDL_Texture* scaled_ = nullptr;
    std::vector<uint32_t> composedPixels_;
    std::vector<uint32_t> scaledPixels_;
    SDL_Cursor* handCursor_ = nullptr;
    SDL_Cursor* arrowCursor_ = nullptr;
    bool handShown_ = false;
    FaceImages images_;
    KeyPicture keyPictures_[kKeyCount] = {};
    std::vector<int> drawOrder_;  // keys with a picture over the face, the latest last
    Controls controls_;
    RightClickMenu menu_;
    // The window's own About box, shown where the system has no message box to offer, or
    // always when the environment asks for it (LUMETRA_ABOUT_BOX=own).
    bool aboutBoxOpen_ = false;
    bool ownAboutBoxOnly_;
};
