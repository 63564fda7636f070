// The two cursor rules of list screens: the 1-based one of the top-level menus and the
// 0-based one with paging of long lists. Both wrap at the ends.
#include "display/cursor.h"

#include <algorithm>

void moveCursor(KeyCode code, uint8_t& cursor, int32_t count) {
    if (count <= 0) return;
    const int32_t last = std::min(count, int32_t{255});
    const int32_t at = cursor;
    if (code == KeyUp) {
        cursor = static_cast<uint8_t>(at <= 1 ? last : at - 1);
    } else if (code == KeyDown) {
        cursor = static_cast<uint8_t>(at >= last ? 1 : at + 1);
    } else if (code >= Key1 && code <= Key9 && code <= last) {
        // A digit key picks its item directly; Key0 picks nothing.
        cursor = code;
    }
}

int32_t moveCursorPaged(KeyCode code, uint8_t& cursor, int32_t count, int32_t page) {
    // An empty list has no position to move to.
    if (count <= 0) return 0;
    const int32_t last = std::min(count, int32_t{256}) - 1;
    const int32_t at = cursor;
    int32_t next = at;
    switch (code) {
        case KeyUp:
            next = at == 0 ? last : at - 1;
            break;
        case KeyF1:  // "Page Up"
            next = at > page ? at - page : 0;
            break;
        case KeyDown:
            next = at >= last ? 0 : at + 1;
            break;
        case KeyF4:  // "Page Down"
            next = at < last + 1 - page ? at + page : last;
            break;
        default:
            return 0;
    }
    cursor = static_cast<uint8_t>(std::clamp(next, int32_t{0}, last));
    return 1;
}
