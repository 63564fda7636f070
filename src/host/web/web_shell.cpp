#include "host/web/web_shell.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <ctime>

#include "display/present_frame.h"
#include "host/key_table.h"
#include "host/utc_clock.h"
#include "instrument/events.h"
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
EM_JS(void, pageDrawKey, (const char* name, int pressed, int x, int y),
      { Module.lumetraDrawKey(UTF8ToString(name), pressed, x, y); });
EM_JS(void, pageSetHandCursor, (int on), { Module.lumetraSetHandCursor(on); });
EM_JS(void, pageFlushStore, (), { Module.lumetraFlushStore(); });
EM_JS(void, pageShowInstrument, (int on, int battery),
      { Module.lumetraShowInstrument(on, battery); });

int64_t computerClock() {
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

WebShell::WebShell()
    : controls_(*this, timers_, computerClock), startMs_(emscripten_get_now()) {}

void WebShell::present(const uint32_t* pixels) {
    for (int i = 0; i < kScreenPixels; ++i) {
        rgba[4 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgba[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgba[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
        rgba[4 * i + 3] = 255;
    }
    pageDrawScreen(rgba, kScreenWidth, kScreenHeight, kScreenLeft, kScreenTop);
}

void WebShell::startTimer(int32_t n, int32_t periodMs) {
    timers_.start(n, periodMs);
    armTimeout();
}

void WebShell::stopTimer(int32_t n) {
    timers_.stop(n);
    armTimeout();
}

UtcTime WebShell::utcNow() {
    return controls_.utcNow();
}

void WebShell::open() {
    pageDrawFace();
    for (int key = 0; key < kKeyCount; ++key) drawKey(key, false);
    presentFrame();
    emscripten_set_mousedown_callback(kCanvas, this, true, onMouseDown);
    emscripten_set_mouseup_callback(kCanvas, this, true, onMouseUp);
    emscripten_set_mousemove_callback(kCanvas, this, true, onMouseMove);
    afterEvent();
}

void WebShell::control(const std::function<void(Controls&)>& call) {
    catchUp();
    call(controls_);
    afterEvent();
    armTimeout();
}

int64_t WebShell::elapsedMs() const {
    return static_cast<int64_t>(emscripten_get_now() - startMs_);
}

void WebShell::catchUp() {
    const int64_t now = std::max(elapsedMs(), timers_.now());
    timers_.advanceTo(now, [this](int32_t n) {
        if (!controls_.takeExpiry(n)) onTimer(n);
        afterEvent();
    });
    armTimeout();
}

void WebShell::armTimeout() {
    if (timeoutId_ != 0) emscripten_clear_timeout(timeoutId_);
    timeoutId_ = 0;
    const auto due = timers_.nextDue();
    if (!due) return;
    const double delay = static_cast<double>(std::max<int64_t>(0, *due - elapsedMs()));
    timeoutId_ = emscripten_set_timeout(onTimeout, delay, this);
}

void WebShell::onTimeout(void* self) {
    auto* shell = static_cast<WebShell*>(self);
    shell->timeoutId_ = 0;
    shell->catchUp();
}

void WebShell::drawKey(int key, bool pressed) {
    const FaceKey& k = kFaceKeys[key];
    pageDrawKey(keyName(static_cast<KeyCode>(key)), pressed ? 1 : 0, k.centre.x - k.imageOffset.x,
                k.centre.y - k.imageOffset.y);
}

void WebShell::afterEvent() {
    const int on = controls_.instrumentOn() ? 1 : 0;
    const int battery = controls_.battery();
    if (on != shownOn_ || battery != shownBattery_) {
        shownOn_ = on;
        shownBattery_ = battery;
        pageShowInstrument(on, battery);
    }
    const uint32_t writes = wholeFileWrites();
    if (writes == flushedWrites_) return;
    flushedWrites_ = writes;
    pageFlushStore();
}

EM_BOOL WebShell::onMouseDown(int, const EmscriptenMouseEvent* e, void* self) {
    auto* shell = static_cast<WebShell*>(self);
    if (e->button != 0) return EM_FALSE;
    const int key = keyAtPoint(e->targetX, e->targetY);
    if (key < 0) return EM_FALSE;
    shell->drawKey(key, true);
    // Timers that fell due before the click run first, so time order holds.
    shell->catchUp();
    hostKey(static_cast<KeyCode>(key));
    shell->afterEvent();
    return EM_TRUE;
}

EM_BOOL WebShell::onMouseUp(int, const EmscriptenMouseEvent* e, void* self) {
    auto* shell = static_cast<WebShell*>(self);
    if (e->button != 0) return EM_FALSE;
    const int key = keyAtPoint(e->targetX, e->targetY);
    if (key < 0) return EM_FALSE;
    shell->drawKey(key, false);
    return EM_TRUE;
}

EM_BOOL WebShell::onMouseMove(int, const EmscriptenMouseEvent* e, void*) {
    const bool overKey = keyAtPoint(e->targetX, e->targetY) >= 0;
    pageSetHandCursor(overKey ? 1 : 0);
    return EM_FALSE;
}
