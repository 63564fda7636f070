// The underlined screen title, centred at the top beside the battery symbol.
#include "display/title.h"

#include "display/text.h"

void drawTitle(const char* text) {
    drawCentredText(120, 305, 0, 1, text);
}
