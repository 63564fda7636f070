// Centred message boxes for questions and notices.
#pragma once

#include <cstdint>

void drawMessageBox(int32_t top, uint8_t fill, int32_t lineCount, const char* const* lines,
                    const char* last);
