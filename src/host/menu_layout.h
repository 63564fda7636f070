// The window's right-click menu as data: its rows and their submenus, the size of every row,
// and which rows need the instrument switched on. The window draws it from pictures that the
// face generator paints from the same rows; no window system here.
#pragma once

#include <cstdint>

#include "host/controls.h"

// The Scenario submenu lists the files of the working directory's scenarios/, so it has no
// picture: the window draws it with the instrument's small font.
enum class FaceMenu : uint8_t { Top, Battery, Network, Scenario };

inline constexpr int32_t kMenuRowHeight = 28;
// Widths of the menus; every row's text fits with room for the submenu arrow.
inline constexpr int32_t kTopMenuWidth = 268;
inline constexpr int32_t kBatteryMenuWidth = 256;
inline constexpr int32_t kNetworkMenuWidth = 320;
inline constexpr int32_t kScenarioMenuWidth = 320;
// The most scenario files the submenu lists, in name order; it never runs off the window.
inline constexpr int32_t kScenarioMenuMostRows = 24;
// Where a row's text starts, from the menu's left edge.
inline constexpr int32_t kMenuTextInset = 12;

// The top menu's rows in order: the About box, the two submenus, the screenshots, the
// recording, whose row says "Stop recording" while one is made, and the scenarios.
inline constexpr int32_t kTopMenuRows = 7;
inline constexpr int32_t kAboutRow = 0;
inline constexpr int32_t kScreenshotRow = 3;
inline constexpr int32_t kWindowShotRow = 4;
inline constexpr int32_t kRecordingRow = 5;
inline constexpr int32_t kScenarioRow = 6;
inline constexpr const char* kTopMenuLabels[kTopMenuRows] = {
    "About Lumetra...",   "Battery", "Network", "Save screenshot", "Save window screenshot",
    "Start recording...", "Scenario"};
inline constexpr const char* kStopRecordingLabel = "Stop recording";
inline constexpr FaceMenu kTopMenuOpens[kTopMenuRows] = {
    FaceMenu::Top, FaceMenu::Battery, FaceMenu::Network, FaceMenu::Top,
    FaceMenu::Top, FaceMenu::Top,     FaceMenu::Scenario};

// The Battery submenu: each preset level, then the run-down.
inline constexpr int32_t kBatteryMenuRows = kBatteryPresetCount + 1;
// The Network submenu: one row per condition, in the order of kNetworkConditions.
inline constexpr int32_t kNetworkMenuRows = kNetworkConditionCount;

// The rows of a menu with a picture; the Scenario submenu's are its files (RightClickMenu).
inline constexpr int32_t menuRows(FaceMenu menu) {
    return menu == FaceMenu::Top       ? kTopMenuRows
           : menu == FaceMenu::Battery ? kBatteryMenuRows
           : menu == FaceMenu::Network ? kNetworkMenuRows
                                       : 1;
}
inline constexpr int32_t menuWidth(FaceMenu menu) {
    return menu == FaceMenu::Top       ? kTopMenuWidth
           : menu == FaceMenu::Battery ? kBatteryMenuWidth
           : menu == FaceMenu::Network ? kNetworkMenuWidth
                                       : kScenarioMenuWidth;
}

// The text of row `row` of `menu`; `recording`: as the top menu shows while one is made.
inline const char* menuLabel(FaceMenu menu, int32_t row, bool recording = false) {
    if (menu == FaceMenu::Top && row == kRecordingRow && recording) return kStopRecordingLabel;
    if (menu == FaceMenu::Top) return kTopMenuLabels[row];
    if (menu == FaceMenu::Battery) {
        return row < kBatteryPresetCount ? kBatteryPresets[row].label : kRunDownLabel;
    }
    if (menu == FaceMenu::Network) return kNetworkConditions[row].label;
    return "";
}

// A condition has nothing to reach while the instrument is off; a battery level has.
inline constexpr bool menuRowNeedsInstrument(FaceMenu menu) {
    return menu == FaceMenu::Network;
}
