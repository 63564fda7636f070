// The shut-down question over whatever each mode has open over its screen: answered "No", it
// gives back the very frame it covered, pixels and index plane, however long it stood there
// and whatever keys it got meanwhile; and what was open under it is still open.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "host/headless/headless_shell.h"
#include "instrument/events.h"
#include "runtime/device_state.h"

namespace {

// A key, or with key 0 a wait of `ms`.
struct Step {
    KeyCode key;
    int64_t ms;
};

struct Case {
    const char* what;
    // From the mode menu, the steps that open it.
    std::vector<Step> open;
    // How long the question stands: the simulated drive and the scanner go on meanwhile, so
    // a redraw of the screen under it would show other readings.
    int64_t waitUnder;
    // Whether it is still open after "No", as the flag behind it says.
    bool (*stillOpen)();
};

bool exitQuestion() {
    return device.detector.exitQuestionOpen == 1;
}
bool saveQuestion() {
    return device.display.indexPlaneFrozen == 1;
}
bool reportQuestion() {
    return device.workOrders.reportQuestionOpen == 1;
}
bool dropDown() {
    return device.dropDownOpen == 1;
}
bool infoBox() {
    return device.workOrders.infoBoxOpen == 1;
}
bool workOrderList() {
    return device.workOrders.workOrderListOpen == 1;
}
bool deleteQuestion() {
    return device.settingsPages.deleteQuestion == 2;
}

// The detector's measurement screens from the mode menu: the server question answered "Yes",
// the GPS wait and the connection steps.
std::vector<Step> detector(std::vector<Step> then) {
    std::vector<Step> steps = {{KeyOk, 0}, {KeyF1, 0}, {0, 5000}};
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

// The map display with the drive at its first work order.
std::vector<Step> mapDisplay(std::vector<Step> then) {
    std::vector<Step> steps = {{KeyF3, 0}, {0, 26500}};
    steps.insert(steps.end(), then.begin(), then.end());
    return detector(steps);
}

// The work-order screen after its connection and download.
std::vector<Step> workOrders(std::vector<Step> then) {
    std::vector<Step> steps = {{KeyDown, 0}, {KeyDown, 0}, {KeyOk, 0}, {KeyF1, 0}, {0, 4000}};
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

// The scanner's graph view.
std::vector<Step> scanner(std::vector<Step> then) {
    std::vector<Step> steps = {{KeyDown, 0}, {KeyOk, 0}, {0, 1500}};
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

const Case kCases[] = {
    {"DetectorExitQuestion", detector({{KeyExit, 0}}), 3000, exitQuestion},
    {"CloseLeakDropDown", mapDisplay({{Key1, 0}}), 0, dropDown},
    {"ReportQuestion", mapDisplay({{Key1, 0}, {KeyDown, 0}, {KeyOk, 0}, {KeyOk, 0}}), 3000,
     reportQuestion},
    {"ExitQuestionOverTheReportQuestion",
     mapDisplay({{Key1, 0}, {KeyDown, 0}, {KeyOk, 0}, {KeyOk, 0}, {KeyExit, 0}}), 3000,
     exitQuestion},
    {"DetectorSaveQuestion", mapDisplay({{KeyF4, 0}}), 3000, saveQuestion},
    {"WorkOrderList", workOrders({{Key1, 0}}), 0, workOrderList},
    {"WorkOrderDropDown", workOrders({{Key1, 0}, {KeyOk, 0}}), 0, dropDown},
    {"WorkOrderDetailsBox", workOrders({{Key1, 0}, {KeyF3, 0}}), 0, infoBox},
    {"WorkOrderSaveQuestion", workOrders({{KeyF4, 0}}), 3000, saveQuestion},
    {"ScannerDropDown", scanner({{KeyOk, 0}}), 0, dropDown},
    {"ScannerSaveQuestion", scanner({{KeyF4, 0}}), 3000, saveQuestion},
    {"SettingsDropDown",
     {{KeyF3, 0}, {KeyOk, 0}, {KeyDown, 0}, {KeyDown, 0}, {KeyOk, 0}},
     0,
     dropDown},
    {"DeleteQuestionOverTheProfileList",
     {{KeyF3, 0}, {KeyDown, 0}, {KeyOk, 0}, {KeyOk, 0}, {KeyClear, 0}},
     0,
     deleteQuestion},
};

class ShutdownQuestionTest : public DeviceTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(copyDefaultStore());
        setPlatform(&headless);
        headless.pressKey(KeyPower);
        headless.wait(1500);
        ASSERT_EQ(device.OperationMode, 0);
    }

    void run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (s.key == 0) {
                headless.wait(s.ms);
            } else {
                headless.pressKey(s.key);
            }
        }
    }

    std::vector<uint32_t> frame() const {
        return {device.display.framebuffer, device.display.framebuffer + kScreenPixels};
    }
    std::vector<uint8_t> plane() const {
        return {device.display.indexPlane, device.display.indexPlane + kScreenPixels};
    }
    std::vector<uint32_t> shownFrame() const {
        return {headless.shownFrame(), headless.shownFrame() + kScreenPixels};
    }

    HeadlessShell headless{1772438709,  // 2026-03-02 08:05:09 UTC
                           {hostKey, onTimer}};
};

template <typename T>
size_t differing(const std::vector<T>& a, const std::vector<T>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST_P(ShutdownQuestionTest, NoGivesBackTheFrameItCovered) {
    const Case& c = kCases[GetParam()];
    run(c.open);
    ASSERT_TRUE(c.stillOpen());
    const std::vector<uint32_t> covered = frame();
    const std::vector<uint8_t> coveredPlane = plane();
    const std::vector<uint32_t> coveredShown = shownFrame();
    const uint8_t fkeys = device.fkeyMenuEnabled;

    headless.pressKey(KeyPower);
    ASSERT_EQ(device.shutdownPromptActive, 1);
    ASSERT_NE(shownFrame(), coveredShown);
    headless.wait(c.waitUnder);
    headless.pressKey(KeyF2);  // shows the question again, and nothing else
    headless.pressKey(KeyF4);  // "No"

    EXPECT_EQ(device.shutdownPromptActive, 0);
    EXPECT_EQ(device.fkeyMenuEnabled, fkeys);
    EXPECT_TRUE(c.stillOpen());
    EXPECT_EQ(differing(frame(), covered), 0u);
    EXPECT_EQ(differing(plane(), coveredPlane), 0u);
    EXPECT_EQ(differing(shownFrame(), coveredShown), 0u);
}

std::string caseName(const ::testing::TestParamInfo<size_t>& param) {
    return kCases[param.param].what;
}

INSTANTIATE_TEST_SUITE_P(Overlays, ShutdownQuestionTest,
                         ::testing::Range(size_t{0}, std::size(kCases)), caseName);

}  // namespace
