// Event codes and handler results shared by every screen.
#pragma once

#include <cstdint>

using KeyCode = uint8_t;
using HandlerResult = int32_t;

// Keys of the instrument; the code is also the key's index in the shells' key tables.
enum : KeyCode {
    Key0 = 0,
    Key1,
    Key2,
    Key3,
    Key4,
    Key5,
    Key6,
    Key7,
    Key8,
    Key9,
    KeySpace = 10,
    KeyClear = 11,
    KeyPower = 12,
    KeyExit = 13,
    KeyOk = 14,
    KeyLeft = 15,
    KeyRight = 16,
    KeyDown = 17,
    KeyUp = 18,
    KeyF1 = 19,
    KeyF2 = 20,
    KeyF3 = 21,
    KeyF4 = 22,
};
inline constexpr int kKeyCount = 23;

// Internal events, raised by the timers and by routing itself.
enum : KeyCode {
    EventTick = 100,          // one-second measurement tick
    EventTickSecond = 101,    // second step of the tick on measurement screens
    EventLevelRefresh = 102,  // measure the scanner's levels again and redraw
    EventRedraw = 103,        // draw the current screen afresh
    EventModeSecond = 104,    // one second after a mode or a connection step began
    EventConnectStep1 = 120,  // first connection step
    EventConnectStep2 = 122,  // second connection step
    EventGpsRefresh = 150,    // GPS status refresh, right after 104
};

// Results the host acts upon (see applyResult).
enum : HandlerResult {
    ResultNone = 0,
    ResultStartDetector = 1,   // timers 2 and 5
    ResultStartScanner = 2,    // timers 2 and 5
    ResultStopTick = 4,        // a mode left: timer 2 stops, and the one-shots 5, 6 and 7
    ResultStartConnect = 5,    // timer 6
    ResultStartModeTimer = 8,  // timer 5
    ResultPowerOff = 14,
    ResultStartConnect2 = 20,  // timer 6
    ResultKeysProcessed = 64,  // drainKeys: keys were processed and all returned 0
};

// Name of a key as the shells and scripts write it ("KeyOk"); nullptr above KeyF4.
const char* keyName(KeyCode code);
// The key named `name`, or -1.
int keyFromName(const char* name);
