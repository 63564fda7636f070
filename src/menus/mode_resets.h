// What entering and leaving a mode, and a power-on, reset of the work orders and the
// connection notices.
#pragma once

// Mode entry: no connection error shown and no work order being closed. What lies over the
// screens is closed through each mode's table of overlays.
void resetWorkOrdersForModeEntry();
// Leaving a mode: no connection notice stays pending and no drop-down stays open.
void resetWorkOrdersForModeExit();
// No connection notice pending: the server connection starts over, at a mode's exit and at
// every power-on.
void clearPendingConnectionNotices();
