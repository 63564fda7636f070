// The GPS module's sentence buffer: the input is a run of sentence buffers of 128 bytes each
// (the last one zero-filled), read one after the other as the module would hand them over,
// each accepted fix becoming the previous one of the next and an entry of the track log.
#include <algorithm>
#include <cstring>

#include "detector/gps_reader.h"
#include "fuzz_instrument.h"
#include "runtime/device_state.h"
#include "workorders/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareInstrument();
    device.detector.lastFix.clock.hour = 255;  // no sentence accepted yet
    uint8_t(&buffer)[kGpsSentenceBytes] = device.detector.gpsSentence;
    for (size_t at = 0; at < size; at += kGpsSentenceBytes) {
        const size_t length = std::min(size - at, size_t{kGpsSentenceBytes});
        std::memset(buffer, 0, sizeof buffer);
        std::memcpy(buffer, data + at, length);
        const int32_t result = readGpsSentence();
        require(result == 1 || result == -1, "a sentence is a fix or none");
        if (result == 1) logTrackPoint();  // the fix goes into the track log as the detector's does
    }
    return 0;
}
