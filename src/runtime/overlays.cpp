#include "runtime/overlays.h"

const Overlay* topOverlay(OverlayTable table) {
    for (const Overlay& row : table) {
        if (row.isOpen()) return &row;
    }
    return nullptr;
}

const Overlay* topDrawnOverlay(OverlayTable table) {
    for (const Overlay& row : table) {
        if (row.draw != nullptr && row.isOpen()) return &row;
    }
    return nullptr;
}

bool overlayDrawnOver(OverlayTable table) {
    return topDrawnOverlay(table) != nullptr;
}

bool overlayKeys(OverlayTable table, KeyCode code, HandlerResult& result) {
    result = ResultNone;
    const Overlay* top = topOverlay(table);
    if (top == nullptr) return false;
    result = top->keys(code);
    return true;
}

void closeOverlays(OverlayTable table) {
    for (const Overlay& row : table) row.close();
}

void closeBoxes(OverlayTable table) {
    for (const Overlay& row : table) {
        if (!row.takesEveryKey) row.close();
    }
}
