// What lies over the scanner's views, top first: the save question, and the graph view's
// drop-down of the item under the cursor.
#pragma once

#include "runtime/overlays.h"

OverlayTable scannerOverlays();
