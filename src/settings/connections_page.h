// Settings page 2: the connection profile and hub server in use, the ISM FSK carrier, and the
// way to the profile and server pages.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

void drawConnectionsPage();
HandlerResult connectionsKeys(KeyCode code);
