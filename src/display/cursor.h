// The two cursor rules of list screens; both wrap at the ends.
#pragma once

#include <cstdint>

#include "runtime/key_codes.h"

// 1-based cursor of the top-level menus.
void moveCursor(KeyCode code, uint8_t& cursor, int32_t count);
// 0-based cursor of long lists with paging; 1 when the key moved the cursor.
int32_t moveCursorPaged(KeyCode code, uint8_t& cursor, int32_t count, int32_t page);
