// What lies over the work-order screen's map, top first: the save question, the status or
// comment drop-down, the details box and the work-order list.
#pragma once

#include "runtime/overlays.h"

OverlayTable workOrderOverlays();
