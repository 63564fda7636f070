// What lies over the connections page, top first: the question that deletes a profile or a
// server, and the drop-down of the item under the cursor (the profile or server list, the
// carrier's entry, the default ISM choice) from which that question is asked.
#pragma once

#include "runtime/overlays.h"

OverlayTable connectionsOverlays();
