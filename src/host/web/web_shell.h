// The shell of the instrument in a web browser: the face and the screen on one canvas, mouse
// events through Emscripten's HTML5 API, timers on the browser's clock.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>

#include "host/timer_scheduler.h"
#include "runtime/platform.h"

class WebShell final : public Platform {
public:
    WebShell();

    void present(const uint32_t* pixels) override;
    void startTimer(int32_t n, int32_t periodMs) override;
    void stopTimer(int32_t n) override;
    UtcTime utcNow() override;

    // Draws the face, the released keys and the current frame; registers the mouse handlers.
    void open();

private:
    static EM_BOOL onMouseDown(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onMouseUp(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onMouseMove(int type, const EmscriptenMouseEvent* e, void* self);
    static void onTimeout(void* self);

    // Shell time in milliseconds since the shell started, from the browser's clock.
    int64_t elapsedMs() const;
    // Fires every timer due by now, in time order, then waits for the next one.
    void catchUp();
    void armTimeout();
    void drawKey(int key, bool pressed);
    // After every event: flush the file store when the instrument wrote a file.
    void afterEvent();

    TimerScheduler timers_;
    double startMs_;
    long timeoutId_ = 0;
    uint32_t flushedWrites_ = 0;
};
