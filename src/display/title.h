// The underlined screen title at the top.
#pragma once

#include <cstdint>

void drawTitle(const char* text);
