// The battery symbol at the top left.
#pragma once

#include <cstdint>

void drawBatterySymbol();
