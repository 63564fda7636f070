// An impatient user in a patchy network: each input byte is a key click, a timer expiry, a
// connection event of the network module or a stretch of virtual time, delivered from power-on on a copy of the store a new instrument starts with. Whatever
// the sequence, the screen state stays within the values the screens know, no list holds
// more than it can, the F-key group switch is on exactly on the top-level screens, and at the
// end the power key still shuts the instrument down and starts it again at the mode menu.
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_instrument.h"
#include "host/timer_scheduler.h"
#include "host/utc_clock.h"
#include "instrument/events.h"
#include "link/link_socket.h"
#include "instrument/device_inputs.h"
#include "runtime/device_state.h"
#include "runtime/platform.h"

namespace {

// A shell that shows nothing and runs its timers on virtual time.
class QuietShell final : public Platform {
public:
    void present(const uint32_t*) override {}
    void startTimer(int32_t n, int32_t periodMs) override { timers.start(n, periodMs); }
    void stopTimer(int32_t n) override { timers.stop(n); }
    UtcTime utcNow() override { return utcFromSeconds(kClockStart + timers.now() / 1000); }

    TimerScheduler timers;

private:
    static constexpr int64_t kClockStart = 1772438709;  // 2026-03-02T08:05:09Z
};

// The firmware's own timers, in the order an input byte names them.
constexpr int32_t kTimers[] = {1, 2, 4, 5, 6, 7};
// Every event the network module raises, in the order an input byte names them.
constexpr KeyCode kConnectionEvents[] = {
    EventChannelNotInPlan,   EventSynthesiserFailure, EventOtherTvStandard,  EventHubNoData,
    EventOutsideHub,         EventConnectStep1,       EventNoWirelessSignal, EventConnectStep2,
    EventServerNotAnswering, EventNoWifiNetwork,      EventWifiNetworkBack};
constexpr int kKeyBytes = kKeyCount * 8;  // bytes 0..183: a key
constexpr int kTimerBytes = 12;           // bytes 184..195: a timer expiry
constexpr int kEventBytes = 12;           // bytes 196..207: a connection event (207: the last)
// Bytes 208..255: a wait of 100 ms per step, 100 ms to 4.8 s.

// The folders of the default store the firmware reads (the key images are the window's).
constexpr const char* kStoreParts[] = {"serv", "map", "trace"};

void copyDefaultStore() {
    for (const char* part : kStoreParts) {
        std::error_code failed;
        std::filesystem::copy(std::string(LUMETRA_DEFAULT_STORE) + "/" + part, part,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing,
                              failed);
        require(!failed, "the default store is there (build the default preset first)");
    }
}

bool topLevelScreen() {
    switch (device.ScreenGroup) {
        case 0:
            return device.OperationMode == 0;
        case 1:
            return device.ModeScreen == 0;
        case 2:
            return device.settingsPage == 0;
        default:
            return true;
    }
}

void checkState(const QuietShell& shell) {
    const DeviceState& d = device;
    require(d.ScreenGroup <= 3, "ScreenGroup 0..3");
    require(d.OperationMode <= 3, "OperationMode 0..3");
    require(d.ModeScreen <= 3, "ModeScreen 0..3");
    require(d.ScreenGroup != 1 || d.ModeScreen <= 2, "a trace screen 0..2");
    require(d.settingsPage <= 6, "settingsPage 0..6");
    require(d.generalSubPage <= 2 && d.connectionsSubPage <= 2 && d.calibrationSubPage <= 2,
            "sub-pages 0..2");
    require(d.displayType >= 0 && d.displayType <= 3, "displayType 0..3");
    require(d.traceFolder <= 3, "traceFolder 0..3");
    require(d.fkeyMenuEnabled <= 1 && d.shutdownPromptActive <= 1 && d.dropDownOpen <= 1,
            "flags are 0 or 1");
    require(d.linkState == 0, "no PC is served");
    require(d.keyRing.writePos >= -1 && d.keyRing.writePos < kKeyRingSize &&
                d.keyRing.readPos >= -1 && d.keyRing.readPos < kKeyRingSize,
            "key ring positions");
    requireListCounts();
    require(d.files.dirCount >= 0 && d.files.dirCount <= kMaxDirEntries, "folder entry count");
    require(d.map.trackPos >= 0 && d.map.trackPos < 600, "route position 0..599");
    if (d.deviceOn == 0 || d.shutdownPromptActive == 1) return;
    // Modes are entered from the mode menu only, and only with screens the routing knows.
    require(d.ScreenGroup == 0 || d.OperationMode == 0, "a mode runs in the Operation group");
    require(d.ScreenGroup != 0 || d.OperationMode != 2 || d.ModeScreen == 0 || d.ModeScreen == 3,
            "a scanner screen");
    require(d.ScreenGroup != 0 || d.OperationMode != 3 || d.ModeScreen != 1, "a work-order screen");
    require(d.ScreenGroup != 1 || d.ModeScreen == 0 || (d.traceFolder >= 1 && d.traceFolder <= 3),
            "a trace folder is chosen");
    // The scanner's start screen takes nothing but its one-second step.
    require(
        d.ScreenGroup != 0 || d.OperationMode != 2 || d.ModeScreen != 0 || shell.timers.running(5),
        "the scanner's start screen has its step due");
    require(d.fkeyMenuEnabled == (topLevelScreen() ? 1 : 0),
            "the group switch is on exactly on the top-level screens");
    if (d.fkeyMenuEnabled == 0) return;
    require(d.dropDownOpen == 0, "a top-level screen has nothing open");
    // The top-level menus count their items from 1.
    if (d.ScreenGroup == 0) require(d.menuCursor >= 1 && d.menuCursor <= 3, "mode menu cursor");
    if (d.ScreenGroup == 1) require(d.menuCursor >= 1 && d.menuCursor <= 3, "Trace menu cursor");
    if (d.ScreenGroup == 2) require(d.menuCursor >= 1 && d.menuCursor <= 6, "settings cursor");
}

void step(QuietShell& shell, uint8_t byte) {
    if (byte < kKeyBytes) {
        hostKey(static_cast<KeyCode>(byte % kKeyCount));
    } else if (byte < kKeyBytes + kTimerBytes) {
        // Only a running timer can expire.
        const int32_t n = kTimers[(byte - kKeyBytes) % 6];
        if (shell.timers.running(n)) onTimer(n);
    } else if (byte < kKeyBytes + kTimerBytes + kEventBytes) {
        const int i = std::min<int>(byte - kKeyBytes - kTimerBytes, 10);
        require(isConnectionEvent(kConnectionEvents[i]), "a connection event");
        // Off, nothing is raised, nor during the start-up screen (the shells hold it until
        // that has ended); otherwise the screen shown decides.
        require(raiseConnectionEvent(kConnectionEvents[i]) ==
                    (device.deviceOn == 1 && !startupScreenShown()),
                "a connection event reaches an instrument that is on, past its start-up screen");
    } else {
        const int64_t ms = (byte - kKeyBytes - kTimerBytes - kEventBytes + 1) * 100;
        shell.timers.advanceTo(shell.timers.now() + ms, onTimer);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareInstrument();
    copyDefaultStore();
    QuietShell shell;
    setPlatform(&shell);
    // The link listens where nothing else does, and no PC ever connects.
    chooseLinkAddress(INADDR_LOOPBACK, 0);

    hostKey(KeyPower);
    checkState(shell);
    for (size_t i = 0; i < size; ++i) {
        step(shell, data[i]);
        checkState(shell);
    }

    // However it ended, the power key asks the shut-down question and "Yes" switches off.
    if (device.deviceOn == 1) {
        if (device.shutdownPromptActive == 0) hostKey(KeyPower);
        require(device.shutdownPromptActive == 1, "the power key asks the shut-down question");
        hostKey(KeyF1);
    }
    require(device.deviceOn == 0, "\"Yes\" switches the instrument off");
    shell.timers.advanceTo(shell.timers.now() + 3000, onTimer);
    require(device.deviceOn == 0, "an instrument switched off stays off");
    // Power-on starts over at the mode menu (or, with autostart, in the detector).
    hostKey(KeyPower);
    require(device.deviceOn == 1 && device.ScreenGroup == 0, "power-on shows the Operation group");
    if (device.settings.autostart == 1) {
        require(device.OperationMode == 1, "autostart enters the detector");
    } else {
        require(device.OperationMode == 0 && device.menuCursor == 1 && device.fkeyMenuEnabled == 1,
                "power-on shows the mode menu, first item selected");
    }
    shell.timers.advanceTo(shell.timers.now() + 1500, onTimer);
    checkState(shell);

    stopLink();
    setPlatform(nullptr);
    return 0;
}
