// The instrument in a web browser. The page mounts the persistent file store at /store,
// seeds it from the packed default store on the first visit, and then calls main.
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/key_table.h"
#include "host/web/web_shell.h"
#include "host/window/window_scale.h"
#include "runtime/key_codes.h"
#include "runtime/platform.h"
#include "storage/trace_folders.h"

// Where the page's recording is written, outside the persistent store.
constexpr const char* kRecordingPath = "/tmp/lumetra-recording.txt";

// The key names the page loads the key pictures by, from the one key table: "" past the last.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lumetraKeyName(int code) {
    return code >= 0 && code < kKeyCount ? keyName(static_cast<KeyCode>(code)) : "";
}

// The trace folders the page lists, from the firmware's one list: "trace/Leakage detector/"
// for folder 1 and so on, "" past the last.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lumetraTraceFolder(int folder) {
    return folder >= 1 && folder <= kTraceFolderCount
               ? traceFolderPath(static_cast<uint8_t>(folder))
               : "";
}

namespace {

WebShell shell;

}  // namespace

// The page's record button. The recording is kept outside the store, for the page to offer
// as a download.
extern "C" EMSCRIPTEN_KEEPALIVE int lumetraStartRecording() {
    return shell.startRecording(kRecordingPath) ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int lumetraStopRecording() {
    return shell.stopRecording() ? 1 : 0;
}

// The canvas's scale for a viewport: the window's rule, the largest scale up to 1 that fits.
extern "C" EMSCRIPTEN_KEEPALIVE double lumetraFittingScale(int width, int height) {
    return fittingScale(kClientWidth, kClientHeight, 0, 0, width, height);
}

int main() {
    // The browser's file system starts with a mask that leaves new files unreadable.
    umask(022);
    if (chdir("/store") != 0) return 1;
    setPlatform(&shell);
    shell.open();
    // The page stays alive after main returns; events and timers run the instrument.
    emscripten_exit_with_live_runtime();
    return 0;
}
