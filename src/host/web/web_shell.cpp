/*
 * Runs the instrument's session inside a browser page: canvas events and the browser's timeout
 * come in through static handlers, are carried out on the session, and reach the page again
 * through the JavaScript functions declared here. Before new input acts, catchUp moves the session
 * to the present, so timers and input keep their order in time; afterEvent then tells the page
 * what changed. A single browser timeout stands for the session's next due timer and is set again
 * as the timers move on. The handlers and callbacks hold the shell's address, so it must outlive
 * them.
 */
#include "host/web/web_shell.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <ctime>

#include "display/present_frame.h"
#include "host/key_table.h"
#include "host/scenario_loading.h"
#include "host/utc_clock.h"
#include "host/window/window_scale.h"
#include "runtime/device_state.h"
#include "runtime/display_state.h"
#include "storage/file_io.h"

namespace {

constexpr const char* kCanvas = "#face";
constexpr int32_t kScreenLeft = 185;
constexpr int32_t kScreenTop = 72;

// The canvas's RGBA pixels of the screen opening.
uint8_t rgba[kScreenPixels * 4];

// The page's side of the shell (site.js).
EM_JS(void, pageDrawScreen, (const uint8_t* pixels, int width, int height, int left, int top),
      { Module.lumetraDrawScreen(pixels, width, height, left, top); });
EM_JS(void, pageDrawFace, (), { Module.lumetraDrawFace(); });
// The name arrives as an address in the program's memory, so UTF8ToString has to turn it into a
// JavaScript string first.
EM_JS(void, pageDrawKey, (const char* name, int pressed, int x, int y),
      { Module.lumetraDrawKey(UTF8ToString(name), pressed, x, y); });
EM_JS(void, pageSetHandCursor, (int on), { Module.lumetraSetHandCursor(on); });
EM_JS(void, pageFlushStore, (), { Module.lumetraFlushStore(); });
EM_JS(void, pageShowRecording, (int recording, int canStart),
      { Module.lumetraShowRecording(recording, canStart); });
EM_JS(void, pageShowInstrument, (int on, int battery),
      { Module.lumetraShowInstrument(on, battery); });

int64_t computerClock() {
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

// Both callbacks capture `this`, which stays valid because the shell cannot be copied. The time
// taken here is the zero point of elapsedMs.
WebShell::WebShell()
    : session_(computerClock,
               {[this](const uint32_t* pixels) { present(pixels); }, [this] { armTimeout(); }, {}}),
      startMs_(emscripten_get_now()) {}

void WebShell::present(const uint32_t* pixels) {
    for (int i = 0; i < kScreenPixels; ++i) {
        // Splits a pixel with red in bits 16 to 23 into the byte order a canvas takes: 0x00FF8040
        // becomes 255, 128, 64. The top byte is ignored and alpha is set to opaque.
        rgba[4 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgba[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgba[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
        rgba[4 * i + 3] = 255;
    }
    pageDrawScreen(rgba, kScreenWidth, kScreenHeight, kScreenLeft, kScreenTop);
}

void WebShell::open() {
    // The face goes first because the keys and the screen are drawn over it.
    pageDrawFace();
    for (int key = 0; key < kKeyCount; ++key) drawKey(key, false);
    presentFrame();
    emscripten_set_mousedown_callback(kCanvas, this, true, onMouseDown);
    emscripten_set_mouseup_callback(kCanvas, this, true, onMouseUp);
    emscripten_set_mousemove_callback(kCanvas, this, true, onMouseMove);
    emscripten_set_touchstart_callback(kCanvas, this, true, onTouchStart);
    emscripten_set_touchend_callback(kCanvas, this, true, onTouchEnd);
    // Gives the panel its first state: shownOn_ starts at -1, which differs from both 0 and 1.
    afterEvent();
}

bool WebShell::startRecording(const std::string& path) {
    if (device.deviceOn != 0 || session_.recording()) return false;
    catchUp();
    // The session asks for the file's name through a callback; the page has already chosen it, so
    // the callback returns `path` and leaves its error string alone.
    const bool started = session_.recordAfresh([&path](std::string&) { return path; });
    armTimeout();
    afterEvent();
    return started;
}

bool WebShell::stopRecording() {
    if (!session_.recording()) return false;
    catchUp();
    const bool closed = session_.stopRecording();
    afterEvent();
    return closed;
}

bool WebShell::chooseScenario(const std::string& path, std::string& error) {
    if (device.deviceOn != 0 || session_.recording()) {
        error = "a scenario is chosen while the instrument is off and nothing is recorded";
        return false;
    }
    catchUp();
    // Loading comes before the restart, so a scenario that cannot be read leaves the session
    // running as it was, with the reason in `error`.
    if (!loadScenarioHere(path, error)) return false;
    session_.restartInstrument();
    armTimeout();
    afterEvent();
    return true;
}

void WebShell::control(const std::function<void(Controls&)>& call) {
    catchUp();
    call(session_.controls());
    afterEvent();
    // The call may have changed which timer is due next, so the timeout set by catchUp is worked
    // out again.
    armTimeout();
}

int64_t WebShell::elapsedMs() const {
    return static_cast<int64_t>(emscripten_get_now() - startMs_);
}

void WebShell::catchUp() {
    // Session time must not run backwards: if the timers already stand at 905 ms and the browser's
    // clock gives 904, the session stays at 905.
    session_.advanceTo(std::max(elapsedMs(), session_.timers().now()), [this] { afterEvent(); });
    armTimeout();
}

void WebShell::armTimeout() {
    // At most one timeout is pending, and an id of 0 means none. With no timer due the shell
    // sleeps until the next input.
    if (timeoutId_ != 0) emscripten_clear_timeout(timeoutId_);
    timeoutId_ = 0;
    const auto due = session_.timers().nextDue();
    if (!due) return;
    // An overdue timer gets no negative delay: due at 1000 ms with 1040 elapsed, it waits 0 ms.
    const double delay = static_cast<double>(std::max<int64_t>(0, *due - elapsedMs()));
    timeoutId_ = emscripten_set_timeout(onTimeout, delay, this);
}

void WebShell::onTimeout(void* self) {
    auto* shell = static_cast<WebShell*>(self);
    // This timeout has already fired, so its id is forgotten before catchUp leads to armTimeout,
    // which would otherwise clear a spent id.
    shell->timeoutId_ = 0;
    shell->catchUp();
}

void WebShell::drawKey(int key, bool pressed) {
    const FaceKey& k = kFaceKeys[key];
    // Subtracting the offset turns the key's centre into the picture's position: centre 100 with
    // offset 12 draws at 88.
    pageDrawKey(keyName(static_cast<KeyCode>(key)), pressed ? 1 : 0, k.centre.x - k.imageOffset.x,
                k.centre.y - k.imageOffset.y);
}

void WebShell::afterEvent() {
    pageShowRecording(session_.recording() ? 1 : 0, device.deviceOn == 0 ? 1 : 0);
    const int on = session_.controls().instrumentOn() ? 1 : 0;
    const int battery = session_.controls().battery();
    if (on != shownOn_ || battery != shownBattery_) {
        shownOn_ = on;
        shownBattery_ = battery;
        pageShowInstrument(on, battery);
    }
    const uint32_t writes = wholeFileWrites();
    // Only a changed count of writes flushes the store, so events that wrote no file cost nothing
    // here.
    if (writes == flushedWrites_) return;
    flushedWrites_ = writes;
    pageFlushStore();
}

FacePoint WebShell::facePoint(long targetX, long targetY) {
    double width = kClientWidth, height = kClientHeight;
    // The size is preset to the face's own, so if the query fails the scale is 1; a width of 0
    // gives 1 too, which avoids a zero scale. A canvas shown at half the face's width gives 0.5.
    emscripten_get_element_css_size(kCanvas, &width, &height);
    const double scale = width > 0 ? width / kClientWidth : 1;
    return {faceCoordinate(static_cast<int32_t>(targetX), scale),
            faceCoordinate(static_cast<int32_t>(targetY), scale)};
}

void WebShell::press(FacePoint p) {
    const int key = keyAtPoint(p.x, p.y);
    if (key < 0) return;
    drawKey(key, true);
    // Timers that fell due before the click run first, so time order holds.
    catchUp();
    session_.pressKey(static_cast<KeyCode>(key));
    afterEvent();
}

void WebShell::release(FacePoint p) {
    const int key = keyAtPoint(p.x, p.y);
    if (key >= 0) drawKey(key, false);
}

EM_BOOL WebShell::onMouseDown(int, const EmscriptenMouseEvent* e, void* self) {
    if (e->button != 0) return EM_FALSE;
    const FacePoint p = facePoint(e->targetX, e->targetY);
    // EM_FALSE off the keys leaves the browser its default action for the click; EM_TRUE takes the
    // event.
    if (keyAtPoint(p.x, p.y) < 0) return EM_FALSE;
    static_cast<WebShell*>(self)->press(p);
    return EM_TRUE;
}

EM_BOOL WebShell::onMouseUp(int, const EmscriptenMouseEvent* e, void* self) {
    if (e->button != 0) return EM_FALSE;
    const FacePoint p = facePoint(e->targetX, e->targetY);
    if (keyAtPoint(p.x, p.y) < 0) return EM_FALSE;
    static_cast<WebShell*>(self)->release(p);
    return EM_TRUE;
}

EM_BOOL WebShell::onMouseMove(int, const EmscriptenMouseEvent* e, void*) {
    const FacePoint p = facePoint(e->targetX, e->targetY);
    pageSetHandCursor(keyAtPoint(p.x, p.y) >= 0 ? 1 : 0);
    return EM_FALSE;
}

// A tap on a touch screen is a click: the touch that begins presses, the one that ends lets
// go. Taken here, a tap on a key makes no mouse click of its own afterwards.
EM_BOOL WebShell::onTouchStart(int, const EmscriptenTouchEvent* e, void* self) {
    return static_cast<WebShell*>(self)->touchKeys(e, &WebShell::press) ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebShell::onTouchEnd(int, const EmscriptenTouchEvent* e, void* self) {
    return static_cast<WebShell*>(self)->touchKeys(e, &WebShell::release) ? EM_TRUE : EM_FALSE;
}

bool WebShell::touchKeys(const EmscriptenTouchEvent* e, void (WebShell::*act)(FacePoint)) {
    bool taken = false;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that merely rest on the screen; without this test a second
        // finger's tap would press the first one's key again.
        if (!t.isChanged) continue;
        const FacePoint p = facePoint(t.targetX, t.targetY);
        if (keyAtPoint(p.x, p.y) < 0) continue;
        (this->*act)(p);
        taken = true;
    }
    return taken;
}
