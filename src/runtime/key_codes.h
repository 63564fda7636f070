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

// Internal events, raised by the timers, by routing itself and by the network module; each
// code is the documents' number.
enum : KeyCode {
    EventTick = 100,          // timer 2: the one-second measurement tick
    EventTickSecond = 101,    // timer 2: second step of the tick on measurement screens
    EventLevelRefresh = 102,  // measure the scanner's levels again and redraw
    EventRedraw = 103,        // draw the current screen afresh
    EventModeSecond = 104,    // timer 5: one second after a mode or a connection step began;
                              // on a connection screen, the download is complete
    // The network module's reports on the server connection. The simulated connection raises
    // only 120 and 122 (and 104 after them); the emulator's network controls raise the rest.
    EventChannelNotInPlan = 105,    // the server's channel is not in the channel plan
    EventSynthesiserFailure = 108,  // the receiver's synthesiser (PLL) failed
    EventOtherTvStandard = 109,     // the server uses another TV standard
    EventHubNoData = 110,           // the hub server has no data
    EventOutsideHub = 111,          // the position is outside the hub's area
    EventConnectStep1 = 120,        // timer 6: the first connection step, connecting to the server
    EventNoWirelessSignal = 121,    // no wireless signal yet
    EventConnectStep2 = 122,        // timer 7: the second step, the connection is established
    EventServerNotAnswering = 123,  // the server does not answer
    EventNoWifiNetwork = 124,       // no wireless network
    EventWifiNetworkBack = 125,     // the wireless network is back: the pending notice again
    EventGpsRefresh = 150,          // timer 5: GPS status refresh, right after 104
};
// Codes from here up are internal events; the keys lie below.
inline constexpr KeyCode kFirstEvent = EventTick;

// Results the host acts upon (see applyResult), and the ones it ignores, by the documents'
// numbers. A mode's entry returns the mode's number.
enum : HandlerResult {
    ResultNone = 0,                  // nothing
    ResultStartDetector = 1,         // timers 2 and 5
    ResultStartScanner = 2,          // timers 2 and 5
    ResultWorkOrdersEntered = 3,     // no timer: the Work order mode's download question
    ResultStopTick = 4,              // a mode left: timer 2 stops, and the one-shots 5, 6 and 7
    ResultStartConnect = 5,          // timer 6
    ResultStartModeTimer = 8,        // timer 5
    ResultLowLevelAlarm = 9,         // no timer: a tick's level above the low alarm level
    ResultHighLevelAlarm = 10,       // no timer: a tick's level above the high alarm level
    ResultPowerOff = 14,             // the instrument switches off
    ResultStartConnect2 = 20,        // timer 6
    ResultWorkOrderListShown = 21,   // no timer: "No" to the download, the stored list shown
    ResultDetectorReportSent = 22,   // no timer: "Send report" on the detector's map display
    ResultWorkOrderReportSent = 23,  // no timer: "Send report" on the work-order screen
    ResultBrightnessChanged = 27,    // no timer: the brightness page changed the step
    ResultFilesReloaded = 31,        // no timer: the PC link had the device files read again
    ResultKeysProcessed = 64,        // drainKeys: keys were processed and all returned 0
};

// Name of a key as the shells and scripts write it ("KeyOk"); nullptr above KeyF4.
const char* keyName(KeyCode code);
// The key named `name`, or -1.
int keyFromName(const char* name);
