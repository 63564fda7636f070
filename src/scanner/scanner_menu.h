// The graph view's four-item menu: "1.Min channel", "2.Max channel", "3.Ref level",
// "4.Marker", and the drop-down that edits the selected item.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

extern const char* const kRefLevelTexts[4];

// The label of a channel, "" for one outside the plan.
const char* channelLabel(int channel);

// What the drop-down of a menu item offers: its texts, their number and the current one.
struct MenuChoices {
    const char* const* texts;
    int32_t count;
    int32_t current;
};
MenuChoices menuChoices(int item);

// Edits the selected item's value by one key of the open drop-down, then keeps the span in
// order and the marker inside it.
void editMenuValue(KeyCode code);

// The marker is always a channel of the span.
void keepMarkerInSpan();
