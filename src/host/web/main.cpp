// The instrument in a web browser. The page mounts the persistent file store at /store,
// seeds it from the packed default store on the first visit, and then calls main.
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/controls.h"
#include "host/key_table.h"
#include "host/printable_text.h"
#include "host/utc_clock.h"
#include "host/web/web_shell.h"
#include "host/window/window_scale.h"
#include "instrument/device_inputs.h"
#include "runtime/key_codes.h"
#include "runtime/platform.h"
#include "storage/trace_folders.h"
#include "world/scenario.h"

// Where the page's recording is written, outside the persistent store.
constexpr const char* kRecordingPath = "/tmp/lumetra-recording.txt";

namespace {

WebShell* shell = nullptr;

}  // namespace

// The key names the page loads the key pictures by, from the one key table: "" past the last.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lumetraKeyName(int code) {
    return code >= 0 && code < kKeyCount ? keyName(static_cast<KeyCode>(code)) : "";
}

// The panel's controls, one call into the controls each, as the script commands that repeat
// them. The conditions' names and labels come from the controls' one table: "" past the last.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lumetraConditionName(int i) {
    return i >= 0 && i < kNetworkConditionCount ? kNetworkConditions[i].name : "";
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* lumetraConditionLabel(int i) {
    return i >= 0 && i < kNetworkConditionCount ? kNetworkConditions[i].label : "";
}

// 1 when the level was set; 0 for a level outside 0..100.
extern "C" EMSCRIPTEN_KEEPALIVE int lumetraSetBattery(int percent) {
    if (shell == nullptr || percent < 0 || percent > kFullBattery) return 0;
    shell->control([percent](Controls& c) { c.setBattery(static_cast<uint8_t>(percent)); });
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE void lumetraRunDownBattery() {
    if (shell != nullptr) shell->control([](Controls& c) { c.runDownBattery(); });
}

// 1 when the condition reached the instrument (or waits for it); 0 while it is off.
extern "C" EMSCRIPTEN_KEEPALIVE int lumetraSetNetwork(int condition) {
    int raised = 0;
    if (shell != nullptr) {
        shell->control([&](Controls& c) { raised = c.setNetwork(condition) ? 1 : 0; });
    }
    return raised;
}

// 1 when `text` is a clock the instrument takes, "YYYY-MM-DDTHH:MM:SSZ"; 0 otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE int lumetraSetClock(const char* text) {
    int64_t seconds = 0;
    if (shell == nullptr || !parseUtcTimestamp(text, seconds)) return 0;
    shell->control([seconds](Controls& c) { c.setClock(seconds); });
    return 1;
}

// The trace folders the page lists, from the firmware's one list: "trace/Leakage detector/"
// for folder 1 and so on, "" past the last.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lumetraTraceFolder(int folder) {
    return folder >= 1 && folder <= kTraceFolderCount
               ? traceFolderPath(static_cast<uint8_t>(folder))
               : "";
}

// The page's record button. The recording is kept outside the store, for the page to offer
// as a download.
extern "C" EMSCRIPTEN_KEEPALIVE int lumetraStartRecording() {
    return shell != nullptr && shell->startRecording(kRecordingPath) ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int lumetraStopRecording() {
    return shell != nullptr && shell->stopRecording() ? 1 : 0;
}

// The panel's scenario: a file the page has put into the store's scenarios/. 1 when it runs
// from the next power-on; lumetraScenarioLine then says which, or why not.
namespace {
std::string scenarioLine;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int lumetraChooseScenario(const char* path) {
    if (shell == nullptr) return 0;
    std::string error;
    if (!shell->chooseScenario(path, error)) {
        scenarioLine = printableText(error);
        return 0;
    }
    scenarioLine = printableText(std::string("scenario ") + path + " (" + scenario.name +
                                 ") runs from the next power-on");
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* lumetraScenarioLine() {
    return scenarioLine.c_str();
}

// The canvas's scale for a viewport: the window's rule, the largest scale up to 1 that fits.
extern "C" EMSCRIPTEN_KEEPALIVE double lumetraFittingScale(int width, int height) {
    return fittingScale(kClientWidth, kClientHeight, 0, 0, width, height);
}

int main() {
    static WebShell webShell;
    shell = &webShell;
    // The browser's file system starts with a mask that leaves new files unreadable.
    umask(022);
    if (chdir("/store") != 0) return 1;
    setPlatform(&webShell.platform());
    webShell.open();
    // The page stays alive after main returns; events and timers run the instrument.
    emscripten_exit_with_live_runtime();
    return 0;
}
