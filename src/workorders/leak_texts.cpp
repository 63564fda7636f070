/*
 * Turns a leak's status, comment index and level into what the screens print and the report
 * carries. An index outside its table gets a fallback, not a read past the array.
 */
#include "workorders/leak_texts.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/device_state.h"

const char* const kLeakStatusTexts[kLeakStatusCount] = {"Open",     "Closed<20", "Closed<10",
                                                        "Closed<5", "Closed<2",  "Closed no leak"};

namespace {

constexpr int8_t kReportCodes[kLeakStatusCount] = {-1, 20, 10, 5, 2, 1};

}  // namespace

const char* leakStatusText(uint8_t status) {
    return status < kLeakStatusCount ? kLeakStatusTexts[status] : "";
}

int8_t reportCode(uint8_t status) {
    return status < kLeakStatusCount ? kReportCodes[status] : kReportCodes[0];
}

int32_t fieldStrengthUv(int32_t levelDb) {
    // A level is 20 dB per factor of ten: -3 gives 0.7079 mV/m, so 707 uV/m.
    const double v = std::pow(10.0, levelDb * 0.05) * 1000.0;
    // Converting a double beyond int32 is undefined, so large values stop here.
    if (!(v < 2147483647.0)) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

int32_t alignmentBlanks(int32_t value) {
    return (value < 1000 ? 1 : 0) + (value < 100 ? 1 : 0) + (value < 10 ? 1 : 0);
}

const char* commentText(int32_t index) {
    const FileState& f = device.files;
    const int32_t count = f.commentCount < kMaxComments ? f.commentCount : kMaxComments;
    return index >= 0 && index < count ? f.commentList[index] : "";
}
