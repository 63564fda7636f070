// Notices laid over a screen: the low-battery warning and the hint to raise the antenna.
#include "display/notices.h"

#include "display/arrow.h"
#include "display/lines.h"
#include "display/message_box.h"
#include "display/text.h"
#include "runtime/key_codes.h"

void drawLowBatteryNotice() {
    // Both lines are 22 characters, so the red and the yellow box are equally wide and touch.
    const char* const warning[1] = {"     Low battery!     "};
    const char* const advice[1] = {"Please connect charger"};
    drawMessageBox(155, 2, 1, warning, "");
    drawMessageBox(127, 6, 1, advice, "");
}

void drawAntennaHint() {
    drawArrow(200, 315, 8, KeyUp);
    fillRect(197, 289, 203, 299, 8);  // the arrow's shaft
    drawCentredText(200, 270, 0, 0, "Antenna");
}
