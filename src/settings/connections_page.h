// Settings page 2: the connection profile and hub server in use, the ISM FSK carrier, and the
// way to the profile and server pages.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

void drawConnectionsPage();
HandlerResult connectionsKeys(KeyCode code);
// The keys of what opens over the page, to which its table of overlays hands the codes
// (connections_overlays.h): the delete question's answer, and the keys of the profile or
// server list, the carrier's entry or the default ISM drop-down, as the cursor's item opened.
HandlerResult deleteQuestionKeys(KeyCode code);
HandlerResult connectionsDropDownKeys(KeyCode code);
