// Road names along their roads, queued while the objects are drawn and written after them.
#pragma once

#include <cstdint>

#include "runtime/map_state.h"

inline constexpr int32_t kLabelAdvance = 8;  // pixels per character

// Queues the name of `object` with its screen points, unless that name is queued already
// or 50 labels are.
void queueMapLabel(const MapObject& object, const MapPoint* points, int32_t count);
// Writes every queued label along its points, then empties the queue.
void drawMapLabels();
