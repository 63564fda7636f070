// Settings page 2: the connection profile and hub server in use, the ISM FSK carrier, and the
// way to the profile and server pages.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

void drawConnectionsPage();
HandlerResult connectionsKeys(KeyCode code);

// 869850 below 902500 kHz, 927500 above 927500 kHz, otherwise the frequency itself.
int32_t clampIsmCarrier(int32_t kHz);
// entryText has at most 15 characters, each a digit or ".".
bool isAddressText();
// editAddressText into editAddress; false (and 0.0.0.0) unless it is four numbers of 0..255
// joined by three dots with the last number not 0.
bool parseAddressText();
