// Settings page 6: software release, MAC address and the installed maps.
#pragma once

#include "runtime/key_codes.h"

void drawInfoPage();
HandlerResult infoKeys(KeyCode code);
