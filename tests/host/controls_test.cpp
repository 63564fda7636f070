// The emulator's controls in the headless shell on the default store: the battery's charge and
// its run-down on virtual time, the network and server conditions raised through the
// instrument's own event path, the instrument's clock, and the script line each call repeats.
#include "host/controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "display/framebuffer.h"
#include "display/present_frame.h"
#include "host/headless/headless_shell.h"
#include "host/headless/script.h"
#include "host/headless/script_runner.h"
#include "host/utc_clock.h"
#include "runtime/device_state.h"
#include "instrument/events.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kClockStart = 1772438709;  // 2026-03-02T08:05:09Z, as the reference images
constexpr uint8_t kWhite = 1;
constexpr uint8_t kRed = 2;
constexpr uint8_t kGreen = 3;
constexpr uint8_t kYellow = 6;

int condition(const char* name) {
    const int i = networkConditionNamed(name);
    EXPECT_GE(i, 0) << name;
    return i;
}

class ControlsTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        restart();
    }
    void TearDown() override {
        DeviceTest::TearDown();
        headless.reset();
    }

    // A program just started in a fresh copy of the default store, the instrument off.
    void restart() {
        setPlatform(nullptr);
        headless.reset();
        restartDevice();
        for (const auto& entry : fs::directory_iterator(scratch)) fs::remove_all(entry.path());
        const fs::path store(LUMETRA_DEFAULT_STORE);
        ASSERT_TRUE(fs::is_directory(store / "serv")) << store;
        fs::copy(store, scratch, fs::copy_options::recursive);
        headless = std::make_unique<HeadlessShell>(kClockStart);
        setPlatform(headless.get());
    }

    Controls& controls() { return headless->controls(); }

    // Runs script text as the headless program would; false with the fault.
    void script(const std::string& text) {
        ScriptRunner runner(*headless);
        std::string error;
        ASSERT_TRUE(runner.run({text, ""}, error)) << error;
    }

    // Palette index of a pixel of the shown frame, in the documents' coordinates.
    uint8_t shown(int x, int y) const {
        const uint32_t rgb = headless->shownFrame()[(kScreenHeight - 1 - y) * kScreenWidth + x];
        for (uint8_t i = 0; i < 16; ++i) {
            if (paletteColour(i) == rgb) return i;
        }
        return 255;
    }
    std::vector<uint32_t> shownFrame() const {
        return {headless->shownFrame(), headless->shownFrame() + kScreenPixels};
    }
    // True when the shown frame is `frame`, pixel for pixel.
    bool shows(const std::vector<uint32_t>& frame) const { return shownFrame() == frame; }

    // The Level screen eight seconds into the drive, as in its reference image.
    void onLevelScreen() {
        script("key KeyPower; wait 1500; key KeyOk; key KeyF1; wait 8000");
        ASSERT_EQ(device.ModeScreen, 3);
        ASSERT_EQ(device.displayType, 0);
    }

    std::unique_ptr<HeadlessShell> headless;
};

TEST_F(ControlsTest, BatteryLevelShowsWithTheNextFrameAndTheNoticeBelow25) {
    script("key KeyPower; wait 1500");
    const std::vector<uint32_t> menu = shownFrame();
    controls().setBattery(20);
    EXPECT_EQ(device.batteryLevel, 20);
    EXPECT_TRUE(shows(menu)) << "nothing is presented by the control itself";

    script("key KeyDown");
    // The red box y 127..155 and the yellow one y 99..127, both x 21..218, framed in black.
    EXPECT_EQ(shown(120, 155), 0);
    EXPECT_EQ(shown(120, 150), kRed);
    EXPECT_EQ(shown(21, 140), 0);
    EXPECT_EQ(shown(218, 140), 0);
    EXPECT_EQ(shown(22, 140), kRed);
    EXPECT_EQ(shown(217, 140), kRed);
    EXPECT_EQ(shown(120, 127), 0);
    EXPECT_EQ(shown(120, 101), kYellow);
    EXPECT_EQ(shown(22, 110), kYellow);
    EXPECT_EQ(shown(120, 99), 0);
    EXPECT_NE(shown(120, 97), kYellow);
    // The symbol: 20 % is 5 pixels of red charge, x 25..30, against the white x 5..25.
    EXPECT_EQ(shown(27, 312), kRed);
    EXPECT_EQ(shown(24, 312), kWhite);
    EXPECT_EQ(shown(25, 312), 0);

    struct Level {
        uint8_t percent;
        bool notice;
        int chargeLeft;  // b = 30 - L div 4
        uint8_t charge;
    };
    for (const Level& l : {Level{24, true, 24, kRed}, Level{25, false, 24, kRed},
                           Level{26, false, 24, kGreen}, Level{10, true, 28, kRed},
                           Level{100, false, 5, kGreen}, Level{0, true, 30, kRed}}) {
        controls().setBattery(l.percent);
        script("key KeyUp");
        EXPECT_EQ(shown(120, 150) == kRed, l.notice) << int(l.percent);
        EXPECT_EQ(shown(l.chargeLeft, 312), 0) << int(l.percent);  // the charge's edge
        if (l.chargeLeft < 29) {
            EXPECT_EQ(shown(l.chargeLeft + 1, 312), l.charge) << int(l.percent);
        }
        if (l.chargeLeft > 6) {
            EXPECT_EQ(shown(l.chargeLeft - 1, 312), kWhite) << int(l.percent);
        }
    }
}

// Guards a switched-off instrument that showed both low-battery boxes on its black screen.
TEST_F(ControlsTest, ASwitchedOffInstrumentShowsBlackWhateverTheCharge) {
    const std::vector<uint32_t> black(kScreenPixels, 0);
    controls().setBattery(20);
    script("key KeyPower");
    EXPECT_EQ(shown(120, 150), kRed) << "the start-up screen is the first frame of an "
                                        "instrument that is on";
    script("wait 1500; key KeyPower");
    EXPECT_EQ(shown(120, 150), kRed) << "over the shut-down question";
    script("key KeyF1");
    ASSERT_EQ(device.deviceOn, 0);
    EXPECT_TRUE(shows(black)) << "after \"Yes\"";
    // A frame presented while off (a window's repaint, a PC served) is as black, at any
    // charge, and a charge set meanwhile brings nothing back.
    for (uint8_t percent : {uint8_t{10}, uint8_t{70}, uint8_t{0}}) {
        controls().setBattery(percent);
        presentFrame();
        EXPECT_TRUE(shows(black)) << int(percent);
    }
}

TEST_F(ControlsTest, BatteryRunsDownOnePercentAMinuteWhileTheInstrumentIsOn) {
    controls().setBattery(3);
    controls().runDownBattery();
    headless->wait(120000);
    EXPECT_EQ(device.batteryLevel, 3) << "off, the instrument draws nothing";

    script("key KeyPower");
    // The minutes count from the run-down's start: the next step is due at 180 s.
    headless->wait(59999);
    EXPECT_EQ(device.batteryLevel, 3);
    headless->wait(1);
    EXPECT_EQ(device.batteryLevel, 2);
    headless->wait(60000);
    EXPECT_EQ(device.batteryLevel, 1);
    EXPECT_TRUE(controls().batteryRunningDown());
    headless->wait(60000);
    EXPECT_EQ(device.batteryLevel, 0);
    EXPECT_FALSE(controls().batteryRunningDown()) << "an empty battery runs down no further";
    EXPECT_FALSE(headless->timers().running(kBatteryRunDownTimer));

    controls().runDownBattery();
    controls().setBattery(50);
    headless->wait(180000);
    EXPECT_EQ(device.batteryLevel, 50) << "a level set stops the run-down";
    EXPECT_FALSE(headless->timers().running(kBatteryRunDownTimer));
}

TEST_F(ControlsTest, ClockSetRunsOnWithShellTimeFromTheMomentItWasSet) {
    headless->wait(700);
    EXPECT_EQ(controls().clockSeconds(), kClockStart) << "the shell's own clock until set";
    int64_t set = 0;
    ASSERT_TRUE(parseUtcTimestamp("2031-07-14T23:59:58Z", set));
    controls().setClock(set);
    EXPECT_EQ(controls().clockSeconds(), set);
    headless->wait(999);
    EXPECT_EQ(controls().clockSeconds(), set);
    headless->wait(1);
    EXPECT_EQ(controls().clockSeconds(), set + 1);
    headless->wait(1000);
    const UtcTime t = headless->utcNow();
    EXPECT_EQ(t.year, 2031);
    EXPECT_EQ(t.month, 7);
    EXPECT_EQ(t.day, 15);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
}

// Guards a clock that ran past 9999 into "01.01.1000" cut at the screen's edge and trace names
// of the year 10000.
TEST_F(ControlsTest, TheClockStopsAtTheLastSecondOfTheYear9999) {
    int64_t last = 0;
    ASSERT_TRUE(parseUtcTimestamp("9999-12-31T23:59:59Z", last));
    int64_t beyond = 0;
    EXPECT_FALSE(parseUtcTimestamp("10000-01-01T00:00:00Z", beyond)) << "no clock line beyond";
    script("clock 9999-12-31T23:59:58Z; wait 999");
    EXPECT_EQ(controls().clockSeconds(), last - 1);
    script("wait 1");
    EXPECT_EQ(controls().clockSeconds(), last);
    script("wait 86400000");
    EXPECT_EQ(controls().clockSeconds(), last) << "a day later";
    const UtcTime t = headless->utcNow();
    EXPECT_EQ(t.year, 9999);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 59);
    // The shell's own clock, as a computer's set that late gives it, stops there as well.
    HeadlessShell late(last - 1);
    late.wait(3600000);
    EXPECT_EQ(late.clockSeconds(), last);
}

TEST_F(ControlsTest, EveryCallTellsTheScriptLineThatRepeatsIt) {
    std::vector<std::string> lines;
    controls().setListener([&](const std::string& line) { lines.push_back(line); });
    controls().setBattery(20);
    controls().runDownBattery();
    controls().setNetwork(condition("server-not-answering"));  // off: told, but raises nothing
    controls().setClock(kClockStart + 3600);
    EXPECT_EQ(lines, (std::vector<std::string>{"battery 20", "battery run-down",
                                               "network server-not-answering",
                                               "clock 2026-03-02T09:05:09Z"}));
    for (int i = 0; i < kNetworkConditionCount; ++i) controls().setNetwork(i);
    ASSERT_EQ(lines.size(), 4u + kNetworkConditionCount);

    // Each line reads back as the call it came from.
    std::vector<Command> commands;
    std::string error;
    std::string all;
    for (const std::string& line : lines) all += line + ";";
    ASSERT_TRUE(parseScriptLine(all, commands, error)) << error;
    ASSERT_EQ(commands.size(), lines.size());
    EXPECT_EQ(commands[0].kind, CommandKind::Battery);
    EXPECT_EQ(commands[0].percent, 20);
    EXPECT_EQ(commands[1].kind, CommandKind::BatteryRunDown);
    EXPECT_EQ(commands[2].kind, CommandKind::Network);
    EXPECT_EQ(commands[2].condition, condition("server-not-answering"));
    EXPECT_EQ(commands[3].kind, CommandKind::Clock);
    EXPECT_EQ(commands[3].utcSeconds, kClockStart + 3600);
    for (int i = 0; i < kNetworkConditionCount; ++i) {
        EXPECT_EQ(commands[4 + i].kind, CommandKind::Network);
        EXPECT_EQ(commands[4 + i].condition, i);
    }
}

TEST_F(ControlsTest, ConditionsReachNothingWhileTheInstrumentIsOff) {
    script("key KeyPower; wait 1500; key KeyOk; key KeyF1; wait 8000; key KeyPower; key KeyF1");
    ASSERT_EQ(device.deviceOn, 0);
    const std::vector<uint32_t> black = shownFrame();
    for (int i = 0; i < kNetworkConditionCount; ++i) {
        EXPECT_FALSE(controls().setNetwork(i)) << kNetworkConditions[i].name;
    }
    EXPECT_EQ(device.workOrders.connectionNotice, 0);
    EXPECT_EQ(device.workOrders.connectionErrorShown, 0);
    EXPECT_TRUE(shows(black));
}

// One box of a notice: its upper edge, line count (with the last text counted), fill.
struct Box {
    int top;
    int lines;
    uint8_t fill;
};

struct Notice {
    const char* condition;
    std::vector<Box> boxes;
    bool emptySoftKeys;  // the notice clears the soft-key bar's texts
    bool clearsScreen;   // an error screen: nothing of the Level screen stays
};

// Where the documents place each connection notice and error screen over the Level screen.
const Notice kLevelScreenNotices[] = {
    {"no-wireless-signal", {{200, 2, kYellow}}, false, false},
    {"signal-found", {{288, 4, kYellow}}, false, false},
    {"server-not-answering", {{200, 2, kRed}}, false, false},
    {"server-answering", {{210, 2, kGreen}, {160, 3, kYellow}}, false, false},
    {"no-wifi-network", {{180, 1, kRed}}, false, false},
    {"hub-no-data", {{220, 3, kRed}, {140, 1, kYellow}}, true, false},
    {"outside-hub", {{200, 2, kYellow}}, true, false},
    {"channel-not-in-plan", {{240, 2, kRed}, {192, 5, kYellow}}, false, true},
    {"synthesiser-failure", {{190, 1, kRed}}, false, true},
    {"other-tv-standard", {{220, 4, kYellow}}, false, true},
};

TEST_F(ControlsTest, EachNoticeStandsWhereTheDocumentsPlaceItOverTheLevelScreen) {
    for (const Notice& n : kLevelScreenNotices) {
        SCOPED_TRACE(n.condition);
        restart();
        onLevelScreen();
        const std::vector<uint32_t> before = shownFrame();
        ASSERT_TRUE(controls().setNetwork(condition(n.condition)));
        for (const Box& b : n.boxes) {
            // Framed in black at its upper and lower edge, filled in between; the first line
            // of text starts 20 pixels below the top, the lower edge is 20 per line and 8 more.
            const int bottom = b.top - 20 * b.lines - 8;
            EXPECT_EQ(shown(120, b.top), 0) << b.top;
            EXPECT_EQ(shown(120, b.top - 2), b.fill) << b.top;
            EXPECT_EQ(shown(120, bottom), 0) << b.top;
            EXPECT_EQ(shown(120, bottom + 2), b.fill) << b.top;
        }
        const std::vector<uint32_t> after = shownFrame();
        auto same = [&](int x, int y) {
            const size_t at = static_cast<size_t>(kScreenHeight - 1 - y) * kScreenWidth + x;
            return before[at] == after[at];
        };
        // No box reaches left of x 21: there the Level screen stays unless an error screen
        // replaced it.
        bool leftKept = true;
        for (int y = 20; y < kScreenHeight; ++y) {
            for (int x = 0; x <= 20; ++x) leftKept = leftKept && same(x, y);
        }
        EXPECT_EQ(leftKept, !n.clearsScreen);
        // The soft-key bar: unchanged, or fields without texts where the notice empties them
        // (a column of the bar is a separator in colour 8 from top to bottom, or holds none).
        bool barKept = true;
        bool barEmpty = true;
        for (int x = 1; x < 239; ++x) {
            int ink = 0;
            for (int y = 1; y <= 18; ++y) {
                barKept = barKept && same(x, y);
                ink += shown(x, y) == 8;
            }
            barEmpty = barEmpty && (ink == 0 || ink == 18);
        }
        if (n.emptySoftKeys) {
            EXPECT_TRUE(barEmpty);
            EXPECT_FALSE(barKept);
        } else if (!n.clearsScreen) {
            EXPECT_TRUE(barKept);
        }
    }
}

// Conditions and the ones that end them, as a network coming back would raise them.
struct Recovery {
    std::vector<const char*> conditions;
};

const Recovery kRecoveries[] = {
    {{"server-not-answering", "server-answering"}},
    {{"no-wireless-signal", "signal-found", "server-answering"}},
    {{"no-wifi-network", "wifi-network-back"}},
    {{"hub-no-data", "server-answering"}},
    {{"outside-hub", "server-answering"}},
    {{"no-wifi-network", "server-not-answering", "wifi-network-back", "server-answering"}},
};

TEST_F(ControlsTest, ARecoveredConnectionLeavesTheLevelScreenAsIfNothingHadHappened) {
    onLevelScreen();
    headless->wait(1000);
    const std::vector<uint32_t> untouched = shownFrame();
    for (const Recovery& r : kRecoveries) {
        SCOPED_TRACE(r.conditions.front());
        restart();
        onLevelScreen();
        for (const char* c : r.conditions) controls().setNetwork(condition(c));
        headless->wait(1000);  // the next tick redraws the screen
        EXPECT_TRUE(shows(untouched));
        EXPECT_EQ(device.workOrders.connectionNotice, 0);
        EXPECT_EQ(device.workOrders.noWifiNotice, 0);
        EXPECT_EQ(device.workOrders.lookingForSignal, 0);
        EXPECT_EQ(device.workOrders.serverNoResponse, 0);
    }
}

TEST_F(ControlsTest, ANoticeWaitsBehindAnOpenQuestionAndShowsOnceItIsAnswered) {
    onLevelScreen();
    script("key KeyExit");
    ASSERT_EQ(device.detector.exitQuestionOpen, 1);
    const std::vector<uint32_t> question = shownFrame();
    controls().setNetwork(condition("server-not-answering"));
    EXPECT_EQ(device.workOrders.connectionNotice, 3);
    EXPECT_TRUE(shows(question)) << "the exit question stays in front";
    script("wait 1000");
    EXPECT_TRUE(shows(question));
    script("key KeyF4");  // "No"
    EXPECT_EQ(device.detector.exitQuestionOpen, 0);
    EXPECT_EQ(shown(120, 198), kRed) << "the notice comes with the redraw";

    // The save question of the Signal screen likewise.
    script("key KeyF1; key KeyF4");
    ASSERT_EQ(device.display.indexPlaneFrozen, 1);
    const std::vector<uint32_t> save = shownFrame();
    controls().setNetwork(condition("no-wifi-network"));
    EXPECT_TRUE(shows(save));
    script("key KeyF4");
    EXPECT_EQ(shown(120, 178), kRed) << "\"No WiFi network\" at 180";
}

TEST_F(ControlsTest, EventsRaisedWhileAPcIsServedWaitUntilTheLinkLetsGo) {
    onLevelScreen();
    device.linkState = 1;  // a PC is served: the thread would be the link's
    EXPECT_TRUE(controls().setNetwork(condition("server-not-answering")));
    EXPECT_TRUE(controls().setNetwork(condition("no-wifi-network")));
    EXPECT_EQ(device.linkState, 1) << "the link's state is left alone";
    EXPECT_EQ(device.workOrders.connectionNotice, 0);
    device.linkState = 0;
    headless->wait(100);  // the next expiry of any timer
    EXPECT_EQ(device.workOrders.connectionNotice, 3);
    EXPECT_EQ(device.workOrders.noWifiNotice, 1);
    EXPECT_EQ(shown(120, 178), kRed) << "in order: \"No WiFi network\" shows over the other";
}

// Guards a "No WiFi network" that outlived a power cycle and came back over the next download's
// first Level frame.
TEST_F(ControlsTest, PendingNoticesEndWithThePowerCycle) {
    // A drive on the Level screen, the condition raised (none for nullptr), a power cycle and
    // a new entry at a set clock: the first frame of the new entry's Level screen.
    const auto firstLevelFrameAfterACycle = [this](const char* name) {
        restart();
        onLevelScreen();
        if (name != nullptr) controls().setNetwork(condition(name));
        script("key KeyPower; key KeyF1; key KeyPower; wait 1500");
        const WorkOrderState& w = device.workOrders;
        EXPECT_EQ(w.noWifiNotice, 0);
        EXPECT_EQ(w.connectionNotice, 0);
        EXPECT_EQ(w.lookingForSignal, 0);
        EXPECT_EQ(w.serverNoResponse, 0);
        script("clock 2026-03-02T08:05:09Z; key KeyOk; key KeyF1");
        for (int ms = 0; ms < 10000 && device.ModeScreen != 3; ms += 10) headless->wait(10);
        EXPECT_EQ(device.ModeScreen, 3);
        return shownFrame();
    };
    const std::vector<uint32_t> plain = firstLevelFrameAfterACycle(nullptr);
    for (const char* name : {"no-wifi-network", "server-not-answering", "no-wireless-signal",
                             "hub-no-data", "outside-hub"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(firstLevelFrameAfterACycle(name) == plain);
    }
}

// Guards an abandoned connection whose timer steps reached the next entry: "Connection - OK"
// over the live Level screen, the download completed by the old chain's timer.
TEST_F(ControlsTest, LeavingAModeStopsItsConnectionSteps) {
    struct Mode {
        const char* name;
        const char* choose;  // selects the mode on the mode menu
        const char* back;    // leaves its question for the mode menu
    };
    for (const Mode mode : {Mode{"detector", "key Key1", "key KeyF4"},
                            Mode{"work orders", "key Key3", "key KeyExit"}}) {
        SCOPED_TRACE(mode.name);
        const std::string choose = mode.choose;
        // The mode entered afresh at a set clock, its question answered "Yes": what it shows
        // every 50 ms for 7 s.
        const auto entry = [&] {
            script("clock 2026-03-02T08:05:09Z; " + choose + "; key KeyOk; key KeyF1");
            std::vector<std::vector<uint32_t>> frames;
            for (int ms = 0; ms < 7000; ms += 50) {
                headless->wait(50);
                frames.push_back(shownFrame());
            }
            return frames;
        };
        // Left before the connection steps, and after each of them (120, then 122).
        for (int leftAt : {500, 1500, 2500, 3500}) {
            SCOPED_TRACE(leftAt);
            const std::string wait = "; wait " + std::to_string(leftAt) + "; ";
            // The first entry goes no further than the question, which starts no timer.
            restart();
            script("key KeyPower; wait 1500; " + choose + "; key KeyOk; " + mode.back + wait +
                   "wait 100");
            ASSERT_EQ(device.OperationMode, 0);
            const auto plain = entry();
            restart();
            script("key KeyPower; wait 1500; " + choose + "; key KeyOk; key KeyF1" + wait +
                   "key KeyExit; wait 100");
            ASSERT_EQ(device.OperationMode, 0) << "left for the mode menu";
            EXPECT_TRUE(entry() == plain);
        }
    }
}

// Guards a condition in the first second after power-on that ended the start-up screen at once:
// the mode menu beneath it took the event as a redraw.
TEST_F(ControlsTest, ConditionsDuringTheStartUpScreenWaitUntilItHasEnded) {
    script("key KeyPower; wait 1000");
    const std::vector<uint32_t> menu = shownFrame();
    restart();
    script("key KeyPower");
    const std::vector<uint32_t> startup = shownFrame();
    ASSERT_FALSE(shows(menu));
    for (const char* name : {"no-wireless-signal", "server-not-answering", "no-wifi-network"}) {
        EXPECT_TRUE(controls().setNetwork(condition(name))) << name << " is held";
        EXPECT_TRUE(shows(startup)) << name;
    }
    headless->wait(999);
    EXPECT_TRUE(shows(startup)) << "the start-up screen has its second";
    headless->wait(1);
    EXPECT_TRUE(shows(menu));
    headless->wait(200);  // the held conditions are raised with the expiries that follow
    EXPECT_TRUE(shows(menu)) << "the mode menu takes none of them";
    EXPECT_EQ(device.workOrders.connectionNotice, 0);
    EXPECT_EQ(device.workOrders.noWifiNotice, 0);
    // Nothing is left held: a later condition reaches its screen at once.
    script("key KeyOk; key KeyF1; wait 8000");
    ASSERT_EQ(device.ModeScreen, 3);
    EXPECT_TRUE(controls().setNetwork(condition("server-not-answering")));
    EXPECT_EQ(device.workOrders.connectionNotice, 3);
}

// Screens that take no condition, or none of some: each is reached by a reference scenario
// (or a script of its own) and must stay as it is, frame and record, after every condition.
// The detector's connection and measurement screens take them all. The start-up screen takes
// none because conditions wait until it has ended. One screen is not here because the screen
// beneath redraws itself for any code, a connection event included, as for a key that moves
// nothing: the "Uploading report" notice, which stays only until the work-order screen's next
// redraw.
enum class Taken { None, NoticesBehindQuestion, OnlyConnectionSteps };

struct StillScreen {
    const char* name;
    const char* scenario;  // a file of tests/reference/scenarios, or
    const char* script;    // a script of its own
    Taken taken;
};

const StillScreen kStillScreens[] = {
    {"start-up screen", nullptr, "key KeyPower; wait 500", Taken::None},
    {"mode menu", "mode_menu", nullptr, Taken::None},
    {"mode menu, second item", "mode_menu_second_item", nullptr, Taken::None},
    {"brightness page", "brightness_dimmed", nullptr, Taken::None},
    {"shut-down question", "shutdown_question", nullptr, Taken::None},
    {"Trace menu", "trace_menu", nullptr, Taken::None},
    {"trace folder", "trace_folder_empty", nullptr, Taken::None},
    {"trace viewer", "trace_viewer", nullptr, Taken::None},
    {"settings list", "settings_list", nullptr, Taken::None},
    {"general settings, drop-down", "settings_general_dropdown", nullptr, Taken::None},
    {"connections, servers", "settings_connections_servers", nullptr, Taken::None},
    {"server address entry", "settings_server_address", nullptr, Taken::None},
    {"manual calibration", "settings_manual_calibration", nullptr, Taken::None},
    {"detector settings", "settings_detector_mid_mode", nullptr, Taken::None},
    {"detector, server question", "detector_server_question", nullptr, Taken::None},
    {"detector, GPS wait", nullptr, "key KeyPower; wait 1500; key KeyOk; key KeyF1; wait 500",
     Taken::None},
    {"scanner start", "scanner_start", nullptr, Taken::None},
    {"scanner graph, max hold", "scanner_graph_max_hold", nullptr, Taken::None},
    {"scanner list", "scanner_list", nullptr, Taken::None},
    {"scanner save question", "scanner_save_question", nullptr, Taken::None},
    {"work order question", "work_order_question", nullptr, Taken::None},
    {"work orders on the map", "work_order_downloaded", nullptr, Taken::None},
    {"work order list", "work_order_list", nullptr, Taken::None},
    {"work order status", "work_order_status", nullptr, Taken::None},
    {"work order comments", "work_order_comments", nullptr, Taken::None},
    {"work order details", "work_order_details", nullptr, Taken::None},
    {"detector exit question", "detector_exit_question", nullptr, Taken::NoticesBehindQuestion},
    {"detector close-leak question", "detector_close_leak_question", nullptr,
     Taken::NoticesBehindQuestion},
    {"work order connection", nullptr,
     "key KeyPower; wait 1500; key Key3; key KeyOk; key KeyF1; wait 500",
     Taken::OnlyConnectionSteps},
};

std::string readScenario(const char* name) {
    std::ifstream in(fs::path(LUMETRA_REFERENCE_SCENARIOS) / (std::string(name) + ".txt"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether condition `c` may change what `screen` shows.
bool mayChange(const StillScreen& screen, const NetworkCondition& c) {
    const std::string name = c.name;
    switch (screen.taken) {
        case Taken::None:
            return false;
        case Taken::NoticesBehindQuestion:
            // The error screens replace whatever is shown, a question included.
            return name == "channel-not-in-plan" || name == "synthesiser-failure" ||
                   name == "other-tv-standard";
        case Taken::OnlyConnectionSteps:
            return name == "signal-found" || name == "server-answering";
    }
    return true;
}

TEST_F(ControlsTest, ScreensThatTakeNoConditionStayAsTheyAre) {
    for (const StillScreen& screen : kStillScreens) {
        SCOPED_TRACE(screen.name);
        restart();
        const std::string text = screen.scenario ? readScenario(screen.scenario) : screen.script;
        ASSERT_FALSE(text.empty());
        script(text);
        ASSERT_EQ(device.deviceOn, 1);
        const std::vector<uint32_t> frame = shownFrame();
        auto record = std::make_unique<DeviceState>(device);
        for (const NetworkCondition& c : kNetworkConditions) {
            if (mayChange(screen, c)) continue;
            SCOPED_TRACE(c.name);
            controls().setNetwork(static_cast<int>(&c - kNetworkConditions));
            EXPECT_TRUE(shows(frame));
            if (screen.taken == Taken::None) {
                EXPECT_EQ(std::memcmp(record.get(), &device, sizeof device), 0)
                    << "the record changed";
            }
        }
    }
}

}  // namespace
