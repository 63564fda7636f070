// The trace bitmaps and the start-up image. The first byte picks the file (and for a trace
// whether the index plane is frozen), the rest is its content.
#include "fuzz_instrument.h"
#include "instrument/power.h"
#include "runtime/device_state.h"
#include "storage/startup_image.h"
#include "storage/trace_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    prepareInstrument();
    if (data[0] & 1) {
        putStoreFile("serv/logo.bmp", data + 1, size - 1);
        loadStartupImage();
        drawStartupScreen();
    } else {
        constexpr const char* kTrace = "trace/Spectrum scanner/1. 03.02.2026 08-05-09.bmp";
        device.display.indexPlaneFrozen = (data[0] >> 1) & 1;
        putStoreFile(kTrace, data + 1, size - 1);
        readTraceBitmap(kTrace);
    }
    return 0;
}
