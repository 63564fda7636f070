// The shell of the instrument in a web browser: the face and the screen on one canvas, mouse
// events through Emscripten's HTML5 API, the session's timers on the browser's clock.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <functional>
#include <string>

#include "host/controls.h"
#include "host/key_table.h"
#include "host/session.h"
#include "runtime/platform.h"

class WebShell final {
public:
    WebShell();
    WebShell(const WebShell&) = delete;
    WebShell& operator=(const WebShell&) = delete;

    // The firmware's platform: the session the page drives.
    Platform& platform() { return session_; }

    // Draws the face, the released keys and the current frame; registers the mouse and
    // touch handlers.
    void open();

    // Runs one call into the emulator's controls from the page's panel: the timers due by now
    // first, as for a click, and the page told afterwards.
    void control(const std::function<void(Controls&)>& call);
    // Starts recording the session into `path` (outside the store), the instrument starting
    // afresh as the page starts it; only while it is off. False when it cannot.
    bool startRecording(const std::string& path);
    // Ends the recording; false when none was made or it could not be written whole.
    bool stopRecording();
    // The scenario file `path` of the store, read while the instrument is off and nothing is
    // recorded; the instrument then starts afresh, as for a recording. False with `error` the
    // one line that says why not.
    bool chooseScenario(const std::string& path, std::string& error);

private:
    static EM_BOOL onMouseDown(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onMouseUp(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onMouseMove(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onTouchStart(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL onTouchEnd(int type, const EmscriptenTouchEvent* e, void* self);
    // Hands each touch of `e` that changed on a key to `act`; true when one was.
    bool touchKeys(const EmscriptenTouchEvent* e, void (WebShell::*act)(FacePoint));
    static void onTimeout(void* self);

    // The face point under a point of the canvas as the page shows it, scaled to fit.
    static FacePoint facePoint(long targetX, long targetY);
    void press(FacePoint p);
    void release(FacePoint p);

    void present(const uint32_t* pixels);
    // Shell time in milliseconds since the shell started, from the browser's clock.
    int64_t elapsedMs() const;
    // Fires every timer due by now, in time order, then waits for the next one.
    void catchUp();
    void armTimeout();
    void drawKey(int key, bool pressed);
    // After every event: flush the file store when the instrument wrote a file, and tell the
    // panel when the instrument went on or off or the battery's level changed.
    void afterEvent();

    Session session_;
    double startMs_;
    long timeoutId_ = 0;
    uint32_t flushedWrites_ = 0;
    // What the page's panel last showed: the instrument on, and the battery level.
    int shownOn_ = -1;
    int shownBattery_ = -1;
};
