// The Spectrum scanner (operation mode 2): the two views' handlers.
#pragma once

#include "runtime/key_codes.h"

// ModeScreen 3 with scanView 0.
HandlerResult graphViewKeys(KeyCode code);
// The graph view's drop-down while it is open: KeyOk closes it, every other key edits the
// item under the cursor.
HandlerResult graphDropDownKeys(KeyCode code);
// ModeScreen 3 with scanView 1.
HandlerResult listViewKeys(KeyCode code);
// ModeScreen 3: the view that scanView names takes the key.
HandlerResult scannerViewKeys(KeyCode code);

// Once a second (event 100) and on a level refresh (102): levels, max hold, the threshold
// (on 100 only), the list's texts, and the view redrawn.
void scannerUpdate(KeyCode code);
