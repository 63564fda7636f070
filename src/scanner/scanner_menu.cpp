// The drop-downs of items 1, 2 and 4 offer every channel of the plan, item 3 the four
// reference levels; keys move through them with the paged cursor rule, ten to a page. An
// edit never leaves the span reversed: a first channel moved past the last one drags it
// along, and the other way round.
#include "scanner/scanner_menu.h"

#include "display/cursor.h"
#include "runtime/device_state.h"

namespace {

constexpr int32_t kPage = 10;

uint8_t* itemValue(int item) {
    SettingsBlock& s = device.settings;
    switch (item) {
        case 1:
            return &s.scanMinChannel;
        case 2:
            return &s.scanMaxChannel;
        case 3:
            return &s.scanRefLevel;
        default:
            return &device.scanner.scanMarker;
    }
}

int32_t itemCount(int item) {
    if (item == 3) return 4;
    int32_t n = device.files.scanMenuItemCounts[item == 1 || item == 2 ? item : 4];
    if (n < 0) n = 0;
    return n > kMaxChannels ? kMaxChannels : n;
}

const char* const* channelLabels() {
    static const char* labels[kMaxChannels];
    for (int i = 0; i < kMaxChannels; ++i) labels[i] = device.files.channelName[i];
    return labels;
}

}  // namespace

const char* const kRefLevelTexts[4] = {"-10 dBmV", "0 dBmV", "+10 dBmV", "+20 dBmV"};

const char* channelLabel(int channel) {
    if (channel < 0 || channel >= device.files.channelCount || channel >= kMaxChannels) return "";
    return device.files.channelName[channel];
}

MenuChoices menuChoices(int item) {
    const int32_t current = *itemValue(item);
    if (item == 3) return {kRefLevelTexts, 4, current};
    return {channelLabels(), itemCount(item), current};
}

void keepMarkerInSpan() {
    const SettingsBlock& s = device.settings;
    uint8_t& marker = device.scanner.scanMarker;
    if (marker < s.scanMinChannel) marker = s.scanMinChannel;
    if (marker > s.scanMaxChannel) marker = s.scanMaxChannel;
}

void editMenuValue(KeyCode code) {
    const int item = device.menuCursor;
    const int32_t count = itemCount(item);
    // An empty plan offers nothing to choose from.
    if (count > 0) moveCursorPaged(code, *itemValue(item), count, kPage);
    SettingsBlock& s = device.settings;
    if (item == 1 && s.scanMinChannel > s.scanMaxChannel) s.scanMinChannel = s.scanMaxChannel;
    if (item == 2 && s.scanMaxChannel < s.scanMinChannel) s.scanMaxChannel = s.scanMinChannel;
    keepMarkerInSpan();
}
