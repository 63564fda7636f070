// Item texts and the soft keys shared by the four top-level screens.
#pragma once

// The mode menu's and the Trace menu's items; a mode's screens use its item as their title.
extern const char* const kModeNames[3];
extern const char* const kSettingsItems[6];

// "Operation", "Trace", "Settings" and the sun; the current group's field is white.
void drawTopLevelSoftKeys();
// The common head of every screen: cleared screen, battery symbol and title.
void drawScreenHead(const char* title);
// The three mode names as the mode menu and the Trace menu show them, cursor menuCursor.
void drawModeList();
// Title of the current mode's screens.
const char* modeTitle();
