// The leak box of the detector's map display: a leak's number and its level in each band.
#include "detector/leak_box.h"

#include <cstdio>
#include <cstring>

#include "detector/detector_screen.h"
#include "display/lines.h"
#include "display/text.h"
#include "workorders/leak_texts.h"

namespace {

constexpr char kMicro = 1;  // the micro sign of the small font
// The band names padded to the longest, so that the colons after them stand in one column.
constexpr int kBandNameWidth = 4;
constexpr int32_t kBandRows[3] = {57, 45, 33};

}  // namespace

void drawLeakBox(const LeakRecord& leak) {
    fillRect(130, 33, 239, 83, 1);
    frameRect(130, 33, 239, 83, 8);
    if (leak.leakId == 0) {
        drawText(132, 69, 2, "updating leak");
    } else {
        char id[24];
        std::snprintf(id, sizeof id, "ID: %d", static_cast<int>(leak.leakId));
        drawText(132, 69, 0, id);
    }
    for (int b = 0; b < 3; ++b) {
        char line[40];
        if (leak.bandValid[b] == 0) {
            std::snprintf(line, sizeof line, "%-*s:  -----", kBandNameWidth, kBandNames[b]);
        } else {
            const int32_t v = fieldStrengthUv(leak.bandLevel[b]);
            std::snprintf(line, sizeof line, "%-*s:%.*s%d~%cV/m ", kBandNameWidth, kBandNames[b],
                          static_cast<int>(alignmentBlanks(v)), "   ", static_cast<int>(v), kMicro);
        }
        drawText(132, kBandRows[b], 0, line);
    }
}
