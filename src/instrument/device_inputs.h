// What reaches the instrument from outside besides its keys and timers: the battery gauge's
// reading and the events of its network module. The shells' controls change the instrument
// through these few operations and no others.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

inline constexpr uint8_t kFullBattery = 100;

// The battery charge in percent, 0..100 (more counts as full). The battery symbol shows it at
// the screen's next redraw, and below 25 the low-battery notice lies over every frame
// presented from now on; nothing is redrawn here.
void setBatteryLevel(uint8_t percent);
uint8_t batteryLevel();

// True from power-on to power-off.
bool deviceOn();
// True while a PC connection is served: the thread belongs to the link, and an event raised
// now would be taken by the link as its state, so callers hold their events until it ends.
bool pcLinkServing();

// True while the start-up screen is shown, from power-on until its second is up. The mode
// menu lies beneath it and would take an event as a redraw, ending the start-up screen at
// once, so callers hold their events until it has ended, as while a PC is served.
bool startupScreenShown();

// The codes the network module raises for the state of the wireless network and the hub
// server: 105 and 108..111 (the server's reports), 120..125 (the connection's steps).
bool isConnectionEvent(KeyCode code);
// Raises connection event `code` through the instrument's own event processing, as the
// connection timers raise theirs: the routing decides which screen takes it, a screen that
// takes none stays as it is, and the frame is presented afterwards (while the shut-down
// question is open the instrument ignores it, as every internal event). Nothing happens for
// any other code, while the instrument is off, while a PC is served or while the start-up
// screen is shown; false then.
bool raiseConnectionEvent(KeyCode code);
