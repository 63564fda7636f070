// The values the connection pages check: the ISM carrier's bands and dotted IPv4 addresses.
#pragma once

#include <cstdint>

// 869850 below 902500 kHz, 927500 above 927500 kHz, otherwise the frequency itself.
int32_t clampIsmCarrier(int32_t kHz);
// entryText has at most 15 characters, each a digit or ".".
bool isAddressText();
// editAddressText into editAddress; false (and 0.0.0.0) unless it is four numbers of 0..255
// joined by three dots with the last number not 0.
bool parseAddressText();
