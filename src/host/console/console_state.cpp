/*
 * Describes the instrument for the console by reading the global `device` and changing nothing in
 * it. instrumentState builds a line of name=value words, leaving out those that mean nothing in
 * the present state, and takes the battery charge from its caller. frameHash reduces a frame to a
 * short text for comparison.
 */
#include "host/console/console_state.h"

#include <cinttypes>
#include <cstdio>

#include "runtime/device_state.h"
#include "runtime/display_state.h"
#include "runtime/screen_states.h"

namespace {

// A name from `names` for `value`, or the value itself when the list has none.
template <size_t N>
std::string named(const char* const (&names)[N], int value) {
    // The sign is tested before the cast, as a negative number would become a huge index. For
    // kViews, 1 gives "list" and 2, past the end, gives "2".
    if (value >= 0 && static_cast<size_t>(value) < N) return names[value];
    return std::to_string(value);
}

// These lists are indexed by the instrument's own values, so their order must follow those values:
// a new entry in the middle would rename all after it.
constexpr const char* kGroups[] = {"operation", "trace", "settings", "brightness"};
constexpr const char* kModes[] = {"menu", "detector", "scanner", "work-orders"};
constexpr const char* kModeScreens[] = {"start", "gps-wait", "connecting", "measuring"};
constexpr const char* kDisplays[] = {"level", "signal", "graph", "map"};
constexpr const char* kViews[] = {"graph", "list"};
constexpr const char* kTraceScreens[] = {"folders", "files", "trace"};
constexpr const char* kSettingsPages[] = {"list",        "general",     "connections", "detector",
                                          "measurement", "calibration", "info"};

std::string whereTheInstrumentIs() {
    const DeviceState& d = device;
    // The start-up screen stands over the mode menu for its first second.
    if (d.startupScreenShown != 0) return " screen=start-up";
    switch (d.ScreenGroup) {
        case GroupOperation: {
            std::string words = " mode=" + named(kModes, d.OperationMode);
            if (d.OperationMode == ModeMenu) return words;
            words += " screen=" + named(kModeScreens, d.ModeScreen);
            // The display or view is told only on the measuring screen; on the others the answer
            // ends with the screen's name.
            if (d.ModeScreen != ScreenMeasuring) return words;
            if (d.OperationMode == ModeDetector) words += " display=" + named(kDisplays, d.displayType);
            if (d.OperationMode == ModeScanner) words += " view=" + named(kViews, d.scanner.scanView);
            return words;
        }
        case GroupTrace:
            return " screen=" + named(kTraceScreens, d.ModeScreen);
        case GroupSettings:
            return " page=" + named(kSettingsPages, d.settingsPage);
        // A group without a case adds no words, so its group name is all that is told.
        default:
            return "";
    }
}

}  // namespace

std::string instrumentState(uint8_t battery) {
    std::string words = device.deviceOn != 0 ? "power=on" : "power=off";
    // While off, the place is left out: "power=off battery=80 pc=no".
    if (device.deviceOn != 0) {
        words += " group=" + named(kGroups, device.ScreenGroup) + whereTheInstrumentIs();
    }
    words += " battery=" + std::to_string(battery);
    words += device.linkState != 0 ? " pc=yes" : " pc=no";
    return words;
}

std::string frameHash(const uint32_t* pixels) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (int i = 0; i < kScreenPixels; ++i) {
        for (int shift : {16, 8, 0}) {
            // Takes red, green and blue in turn; the pixel's top byte is left out, so frames that
            // differ only there hash alike. The multiplication wraps at 64 bits, as unsigned
            // arithmetic does.
            hash ^= (pixels[i] >> shift) & 0xFF;
            hash *= 0x100000001b3ULL;
        }
    }
    // Sixteen digits and the closing zero; leading zeros are printed, so the length is constant.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}
