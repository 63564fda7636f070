// The emulator's controls, shared by every shell: the battery's charge, the conditions of the
// wireless network and the hub server, and the instrument's clock. They do only what the
// instrument's battery gauge, its network module and its clock would do, through the
// firmware's device inputs; no screen of the instrument changes otherwise.
//
// The headless script commands are the controls' public form, and every menu item or page
// control is one call here that a script line repeats exactly:
//   battery PERCENT     setBattery(PERCENT)
//   battery run-down    runDownBattery()
//   network CONDITION   setNetwork(condition)
//   clock TIMESTAMP     setClock(seconds)
// Each call hands that line to the listener, if one is set, before it takes effect.
//
// Connection events raised by the conditions (the screens that take them decide what shows):
//   121 no-wireless-signal      120 signal-found (then connecting to the server)
//   123 server-not-answering    122 server-answering (the connection is established)
//   124 no-wifi-network         125 wifi-network-back
//   110 hub-no-data             111 outside-hub
//   105 channel-not-in-plan     108 synthesiser-failure     109 other-tv-standard
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/platform.h"
#include "host/timer_scheduler.h"
#include "runtime/key_codes.h"

// One condition of the network or the server: its name in scripts and on the browser page,
// what the window's menu and the page say about it, and the connection event it raises.
struct NetworkCondition {
    const char* name;
    const char* label;
    KeyCode event;
};

inline constexpr int kNetworkConditionCount = 11;
extern const NetworkCondition kNetworkConditions[kNetworkConditionCount];

// A battery level the window's menu and the page offer, and what they say about it.
struct BatteryPreset {
    uint8_t percent;
    const char* label;
};

inline constexpr int kBatteryPresetCount = 7;
extern const BatteryPreset kBatteryPresets[kBatteryPresetCount];
// What the menu and the page call the run-down, and the script word for it.
inline constexpr const char* kRunDownLabel = "Run down 1 % a minute";
inline constexpr const char* kRunDownWord = "run-down";

// The run-down takes one percent every minute of shell time while the instrument is on, on
// a timer of the shell's scheduler whose number no firmware timer uses.
inline constexpr int32_t kBatteryRunDownTimer = 64;
inline constexpr int32_t kBatteryRunDownMs = 60000;

// The condition named `name`, or -1.
int networkConditionNamed(std::string_view name);
// Reads a battery level, "0".."100" in decimal; false for anything else.
bool parseBatteryPercent(std::string_view text, uint8_t& percent);

// The script commands of the controls, with every condition name, for --help.
std::string controlsHelp();

class Controls {
public:
    using Listener = std::function<void(const std::string& scriptLine)>;

    // `shell` runs the run-down timer, `timers` is the shell's time line (its expiries must
    // reach takeExpiry first), and `ownClock` reads the shell's own UTC clock in seconds,
    // which the instrument shows until a clock is set.
    Controls(Platform& shell, const TimerScheduler& timers, std::function<int64_t()> ownClock);

    // Sets the battery's charge (more than 100 counts as 100); a run-down stops.
    void setBattery(uint8_t percent);
    // From now on the charge falls by one percent a minute while the instrument is on,
    // down to 0.
    void runDownBattery();
    bool batteryRunningDown() const { return runningDown_; }
    uint8_t battery() const;

    // Raises the condition's connection event (an index into kNetworkConditions). While a PC
    // is served, or the start-up screen is shown, the event is held and raised once the link
    // is let go and the start-up screen has ended. False when nothing is raised or held: the
    // instrument is off, or there is no such condition.
    bool setNetwork(int condition);
    // The network controls need the instrument on; the window greys them while it is off.
    bool instrumentOn() const;

    // From now on the instrument's clock reads `utcSeconds` (since 1970) and runs on with the
    // shell's time.
    void setClock(int64_t utcSeconds);
    // The instrument's clock: the shell's own until a clock is set; it stops at the last
    // second of the year 9999.
    int64_t clockSeconds() const;
    UtcTime utcNow() const;

    // Every expiry of the shell's scheduler comes here first: held events are raised if the
    // link has let go, and the run-down's own timer is taken (true). False: the expiry is the
    // firmware's.
    bool takeExpiry(int32_t n);

    // Back to how the program starts: no run-down, no event held, the shell's own clock. For
    // a recording that starts the instrument afresh; nothing is told.
    void reset();

    // The recorder's hook: `listener` hears every control call as its script line.
    void setListener(Listener listener) { listener_ = std::move(listener); }

private:
    struct ClockAnchor {
        int64_t utcSeconds;
        int64_t atShellMs;
    };

    void tell(const std::string& line) const;
    // True while the instrument takes no connection event: events are held meanwhile.
    static bool eventsWait();
    void raiseHeld();
    void runDownStep();

    Platform& shell_;
    const TimerScheduler& timers_;
    std::function<int64_t()> ownClock_;
    Listener listener_;
    bool runningDown_ = false;
    std::vector<KeyCode> held_;
    std::optional<ClockAnchor> clock_;
};
