// The Work order mode's screens: the map with the work-order list, the details box and the
// comment list, and the keys of the download question, the connection and the screen.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

void drawWorkOrderScreen();
// The details box of the selected work order: its number and each band's channel and level.
void drawWorkOrderInfo();
// The comment list as a screen of its own, cursor on comment `cursor`.
void drawCommentList(int32_t cursor);

// ModeScreen 0: "Download" / "work order list?".
HandlerResult workOrderQuestionKeys(KeyCode code);
// ModeScreen 2: the connection steps and the end of the download.
HandlerResult workOrderConnectionKeys(KeyCode code);
// ModeScreen 3: the work-order screen.
HandlerResult workOrderScreenKeys(KeyCode code);
