// Names read from a trace folder: sorted newest first, listed, browsed and opened. The input
// holds one name a line, as a folder can hold them (no NUL, no "/", at most 255 bytes).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fuzz_instrument.h"
#include "instrument/dispatch.h"
#include "runtime/device_state.h"
#include "storage/trace_name.h"
#include "trace/trace_menus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareInstrument();
    FileState& f = device.files;
    const char* text = reinterpret_cast<const char*>(data);
    size_t pos = 0;
    while (pos < size && f.dirCount < kMaxDirEntries) {
        const char* newline = static_cast<const char*>(std::memchr(text + pos, '\n', size - pos));
        const size_t end = newline ? static_cast<size_t>(newline - text) : size;
        const size_t length = std::min(end - pos, size_t{kDirFileNameSize - 1});
        const bool possible = length > 0 && !std::memchr(text + pos, 0, length) &&
                              !std::memchr(text + pos, '/', length);
        if (possible) {
            char* listed = f.dirList[f.dirCount];
            std::memcpy(listed, text + pos, std::min(length, size_t{kDirNameSize - 1}));
            std::memcpy(f.dirFileNames[f.dirCount], text + pos, length);
            ++f.dirCount;
        }
        pos = end + 1;
    }
    sortTraceNames(f.dirCount);

    // The scanner's folder open on its file list, then a walk through the list and viewer.
    device.deviceOn = 1;
    device.ScreenGroup = 1;
    device.ModeScreen = 1;
    device.traceFolder = 2;
    device.menuCursor = 0;
    std::snprintf(device.tracePath, sizeof device.tracePath, "trace/Spectrum scanner/");
    drawTraceFileList();
    for (KeyCode key : {KeyF4, KeyUp, KeyDown, KeyF1, KeyOk, KeyDown, KeyUp, KeyExit}) {
        dispatchKey(key);
    }
    return 0;
}
