/*
 * Lets a shell act on the instrument's surroundings: its battery, its network and its clock. Each
 * setter first tells the listener the matching script command and then applies it. Network events
 * that come while the PC link is serving or the start-up screen shows go into held_, and raiseHeld
 * lets them out in order, called from setNetwork and from takeExpiry. The shell therefore has to
 * pass its timer expiries to takeExpiry, which also drives the battery's run-down.
 */
#include "host/controls.h"

#include <algorithm>
#include <utility>

#include "host/utc_clock.h"
#include "instrument/device_inputs.h"

// For each condition the word a command uses, the text shown to people and the event raised. A
// row's position is the index networkConditionNamed returns and setNetwork takes.
const NetworkCondition kNetworkConditions[kNetworkConditionCount] = {
    {"no-wireless-signal", "No wireless signal", EventNoWirelessSignal},
    {"signal-found", "Wireless signal found", EventConnectStep1},
    {"server-not-answering", "Server not answering", EventServerNotAnswering},
    {"server-answering", "Server answering again", EventConnectStep2},
    {"no-wifi-network", "No WiFi network", EventNoWifiNetwork},
    {"wifi-network-back", "WiFi network back", EventWifiNetworkBack},
    {"hub-no-data", "Hub server has no data", EventHubNoData},
    {"outside-hub", "Outside the hub area", EventOutsideHub},
    {"channel-not-in-plan", "Channel not in the plan", EventChannelNotInPlan},
    {"synthesiser-failure", "Receiver PLL failure", EventSynthesiserFailure},
    {"other-tv-standard", "Server on other TV standard", EventOtherTvStandard},
};

const BatteryPreset kBatteryPresets[kBatteryPresetCount] = {
    {100, "100 % - full"}, {80, "80 %"},        {50, "50 %"},        {25, "25 %"},
    {20, "20 % - low"},    {10, "10 % - low"}, {0, "0 % - empty"},
};

// The name must match exactly; the -1 for an unknown one is refused by setNetwork.
int networkConditionNamed(std::string_view name) {
    for (int i = 0; i < kNetworkConditionCount; ++i) {
        if (name == kNetworkConditions[i].name) return i;
    }
    return -1;
}

bool parseBatteryPercent(std::string_view text, uint8_t& percent) {
    // Three digits at most keep the sum at 999 or less, so it cannot overflow. "080" is read as
    // 80, while signs and spaces are refused, and `percent` is written only on success.
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > kFullBattery) return false;
    percent = static_cast<uint8_t>(value);
    return true;
}

std::string controlsHelp() {
    std::string help =
        "  battery PERCENT  set the battery's charge, 0..100; the battery symbol shows it at\n"
        "               the next redraw, and below 25 the low-battery notice lies over every\n"
        "               frame the instrument shows from then on\n"
        "  battery run-down  let the charge fall 1 % a minute while the instrument is on\n"
        "  network CONDITION  what the wireless network or the hub server does now, raised\n"
        "               while the instrument is on; the screen shown decides what it shows:\n";
    for (const NetworkCondition& c : kNetworkConditions) {
        std::string line = "                 " + std::string(c.name);
        // Pads the name so that the labels line up; resize would also cut a longer line, so a new
        // name has to fit within the column.
        line.resize(40, ' ');
        help += line + c.label + "\n";
    }
    help +=
        "  clock YYYY-MM-DDTHH:MM:SSZ  set the instrument's clock; it runs on from there\n";
    return help;
}

Controls::Controls(Platform& shell, const TimerScheduler& timers,
                   std::function<int64_t()> ownClock)
    : shell_(shell), timers_(timers), ownClock_(std::move(ownClock)) {}

// Events still held are dropped without being raised, and the clock goes back to the shell's own.
// The battery keeps its charge, and the listener is told nothing.
void Controls::reset() {
    runningDown_ = false;
    shell_.stopTimer(kBatteryRunDownTimer);
    held_.clear();
    clock_.reset();
}

// A charge set by hand ends a run-down in progress.
void Controls::setBattery(uint8_t percent) {
    tell("battery " + std::to_string(percent));
    runningDown_ = false;
    shell_.stopTimer(kBatteryRunDownTimer);
    setBatteryLevel(percent);
}

void Controls::runDownBattery() {
    tell(std::string("battery ") + kRunDownWord);
    runningDown_ = true;
    // The fall starts from the present charge, and the first percent goes when the timer expires,
    // not at once.
    shell_.startTimer(kBatteryRunDownTimer, kBatteryRunDownMs);
}

uint8_t Controls::battery() const {
    return batteryLevel();
}

// False means an unknown index or an instrument that is off, or else comes from raising the event.
// True for a held event says only that it was taken, not that the instrument has seen it.
bool Controls::setNetwork(int condition) {
    if (condition < 0 || condition >= kNetworkConditionCount) return false;
    tell(std::string("network ") + kNetworkConditions[condition].name);
    if (!deviceOn()) return false;
    // Older events go out first; if some remain held, the new one queues behind them even when
    // nothing else delays it.
    raiseHeld();
    const KeyCode event = kNetworkConditions[condition].event;
    if (eventsWait() || !held_.empty()) {
        // The link has the thread, or the start-up screen its second; the event waits for
        // them, behind any held before it.
        held_.push_back(event);
        return true;
    }
    return raiseConnectionEvent(event);
}

bool Controls::instrumentOn() const {
    return deviceOn();
}

void Controls::setClock(int64_t utcSeconds) {
    tell("clock " + formatUtcTimestamp(utcSeconds));
    // Pairs the time set with the shell's time at that moment. Set to second 1000 at shell time
    // 5000 ms, the clock reads 1002 at 7999 ms, since 2999 / 1000 is 2.
    clock_ = ClockAnchor{utcSeconds, timers_.now()};
}

int64_t Controls::clockSeconds() const {
    // Shell time never runs backwards, so whole seconds are a plain division.
    const int64_t seconds =
        clock_ ? clock_->utcSeconds + (timers_.now() - clock_->atShellMs) / 1000 : ownClock_();
    // The date fields have room for four-digit years only; the clock stands still after the
    // last second of 9999.
    return std::min(seconds, kLastClockSecond);
}

UtcTime Controls::utcNow() const {
    return utcFromSeconds(clockSeconds());
}

// Any timer's expiry is a chance to raise held events, so a call that returns false may still have
// done something. True means the timer was the run-down's own.
bool Controls::takeExpiry(int32_t n) {
    raiseHeld();
    if (n != kBatteryRunDownTimer) return false;
    runDownStep();
    return true;
}

void Controls::tell(const std::string& line) const {
    // Calling an empty std::function would throw, so having no listener is allowed for here.
    if (listener_) listener_(line);
}

bool Controls::eventsWait() {
    return pcLinkServing() || startupScreenShown();
}

void Controls::raiseHeld() {
    if (held_.empty() || eventsWait()) return;
    // Taken out first: an event raised here may start serving again, or come back here.
    std::vector<KeyCode> events;
    events.swap(held_);
    for (size_t i = 0; i < events.size(); ++i) {
        if (eventsWait()) {
            // The events not yet raised go in front of any held meanwhile. If A of A, B, C starts
            // the link serving and D is then held, the queue becomes B, C, D.
            held_.insert(held_.begin(), events.begin() + static_cast<std::ptrdiff_t>(i),
                         events.end());
            return;
        }
        raiseConnectionEvent(events[i]);
    }
}

void Controls::runDownStep() {
    // An expiry that arrives after the run-down has ended changes no charge.
    if (!runningDown_) {
        shell_.stopTimer(kBatteryRunDownTimer);
        return;
    }
    // The instrument draws on its battery only while it is on.
    if (!deviceOn()) return;
    // The charge before this step: from 1 it falls to 0 and the run-down ends, and from 0 nothing
    // is subtracted, which would wrap round to 255.
    const uint8_t level = batteryLevel();
    if (level > 0) setBatteryLevel(static_cast<uint8_t>(level - 1));
    if (level <= 1) {
        runningDown_ = false;
        shell_.stopTimer(kBatteryRunDownTimer);
    }
}
