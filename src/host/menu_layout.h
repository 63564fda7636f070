// The window's right-click menu as data: its rows and their submenus, the size of every row,
// and which rows need the instrument switched on. The window draws it from pictures that the
// face generator paints from the same rows; no window system here.
#pragma once

#include <cstdint>

#include "host/controls.h"

enum class FaceMenu : uint8_t { Top, Battery, Network };

inline constexpr int32_t kMenuRowHeight = 28;
// Widths of the three menus; every row's text fits with room for the submenu arrow.
inline constexpr int32_t kTopMenuWidth = 196;
inline constexpr int32_t kBatteryMenuWidth = 256;
inline constexpr int32_t kNetworkMenuWidth = 320;
// Where a row's text starts, from the menu's left edge.
inline constexpr int32_t kMenuTextInset = 12;

// The top menu's rows in order: the About box and the two submenus.
inline constexpr int32_t kTopMenuRows = 3;
inline constexpr const char* kTopMenuLabels[kTopMenuRows] = {"About Lumetra...", "Battery",
                                                             "Network"};
inline constexpr FaceMenu kTopMenuOpens[kTopMenuRows] = {FaceMenu::Top, FaceMenu::Battery,
                                                         FaceMenu::Network};

// The Battery submenu: each preset level, then the run-down.
inline constexpr int32_t kBatteryMenuRows = kBatteryPresetCount + 1;
// The Network submenu: one row per condition, in the order of kNetworkConditions.
inline constexpr int32_t kNetworkMenuRows = kNetworkConditionCount;

inline constexpr int32_t menuRows(FaceMenu menu) {
    return menu == FaceMenu::Top ? kTopMenuRows
                                 : menu == FaceMenu::Battery ? kBatteryMenuRows : kNetworkMenuRows;
}
inline constexpr int32_t menuWidth(FaceMenu menu) {
    return menu == FaceMenu::Top ? kTopMenuWidth
                                 : menu == FaceMenu::Battery ? kBatteryMenuWidth : kNetworkMenuWidth;
}

// The text of row `row` of `menu`.
inline const char* menuLabel(FaceMenu menu, int32_t row) {
    if (menu == FaceMenu::Top) return kTopMenuLabels[row];
    if (menu == FaceMenu::Battery) {
        return row < kBatteryPresetCount ? kBatteryPresets[row].label : kRunDownLabel;
    }
    return kNetworkConditions[row].label;
}

// A condition has nothing to reach while the instrument is off; a battery level has.
inline constexpr bool menuRowNeedsInstrument(FaceMenu menu) {
    return menu == FaceMenu::Network;
}
