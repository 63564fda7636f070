// GPS sentences: the first byte chooses the module's dialect, the rest fills the sentence
// buffer; the reader runs on it twice, as for two passes of the GPS step.
#include <cstring>

#include "detector/gps_reader.h"
#include "fuzz_instrument.h"
#include "runtime/device_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    prepareInstrument();
    device.settings.gpsModule = data[0] & 1;
    device.detector.lastFix.clock.hour = 255;
    uint8_t* buffer = device.detector.gpsSentence;
    std::memset(buffer, 0, kGpsSentenceBytes);
    std::memcpy(buffer, data + 1, size - 1 < kGpsSentenceBytes ? size - 1 : kGpsSentenceBytes);
    for (int pass = 0; pass < 2; ++pass) {
        const GpsFix before = device.detector.fix;
        const int32_t r = readGpsSentence();
        require(r == 1 || r == -1, "the reader answers 1 or -1");
        if (r == -1) {
            require(std::memcmp(&before, &device.detector.fix, sizeof before) == 0,
                    "a refused sentence leaves the fix as it was");
        }
    }
    return 0;
}
