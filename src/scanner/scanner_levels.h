// The scanner's measurement: channel levels from the raw powers, max hold, threshold and the
// level texts of the list view.
#pragma once

#include <cstdint>

// level[i] for every channel of the plan, each by channelLevel (measurement/channel_level.h).
void measureLevels();
void mergeMaxHold();
void resetMaxHold();
// The lowest of levels[scanMinChannel..scanMaxChannel]; -90 for an empty span.
double spanMinimum(const float* levels);
// The trace the screens show: the max-hold levels while max hold is on, else the levels.
const float* shownLevels();
// " 12.3 dBmV": a blank, the truncated integer part with its sign, one truncated decimal.
void formatLevelText(float level, char* out, int size);
void formatLevelTexts();

// The last channel index the scanner may read: the span's end, held inside the plan.
int spanLast();
