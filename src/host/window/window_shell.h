// The desktop window: the instrument's face with its screen live in the opening, the pictured
// keys clicked with the mouse, and the firmware's timers on the wall clock. Everything that
// touches SDL or the firmware runs on the one thread that calls run().
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/controls.h"
#include "host/timer_scheduler.h"
#include "host/window/face_images.h"
#include "host/window/right_click_menu.h"
#include "runtime/key_codes.h"
#include "runtime/platform.h"

class WindowShell final : public Platform {
public:
    // With `reportTiming`, the moments the first face and each key's screen were shown go to
    // standard error.
    explicit WindowShell(bool reportTiming);
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;
    ~WindowShell() override;

    // Opens the window and reads its pictures from bmp/; false with `error` set when no
    // window can be opened (no display).
    bool open(std::string& error);
    // Shows the face and runs until the window is closed. Nothing is saved on close.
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

    int64_t elapsedMs() const;
    void fireDueTimers();
    void waitForInput(int64_t waitMs);
    void handle(const SDL_Event& event);
    void mouseDown(int32_t x, int32_t y);
    void mouseUp(int32_t x, int32_t y);
    void mouseMove(int32_t x, int32_t y);
    void menuClick(const SDL_MouseButtonEvent& button);
    void choose(const RightClickMenu::Choice& choice);
    void showAboutBox();
    void aboutBoxClick(int32_t x, int32_t y);
    void drawAboutBox();
    void repaint();
    void showKey(int key, KeyPicture picture);
    void render();
    void drawPlainFace();
    void drawKeyPicture(int key);
    void reportShown(const char* what);

    bool reportTiming_;
    bool running_ = false;
    bool dirty_ = false;
    bool facePainted_ = false;
    uint8_t buttonDown_ = 0;
    const char* pendingKeyName_ = nullptr;  // a click whose changed screen is still to be shown
    std::chrono::steady_clock::time_point clickedAt_{};
    std::chrono::steady_clock::time_point startedAt_;
    TimerScheduler timers_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;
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
