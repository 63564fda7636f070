// The Work order mode's screens: the download question, the map with the work-order list,
// the details box and the comment list.
#pragma once

#include <cstdint>

// ModeScreen 0: "Download" / "work order list?".
void drawWorkOrderQuestion();
void drawWorkOrderScreen();
// The details box of the selected work order: its number and each band's channel and level.
void drawWorkOrderInfo();
// The comment list as a screen of its own, cursor on comment `cursor`.
void drawCommentList(int32_t cursor);
