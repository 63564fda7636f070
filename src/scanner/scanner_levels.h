// The scanner's measurement: channel levels from the raw powers, max hold, threshold and the
// level texts of the list view.
#pragma once

#include <cstdint>

// Level in dBmV of channel i from its raw power (the scanner's formula, shared with the PC
// link): -90 for no signal, else 10*log10(raw) + levelOffsetDb, the channel's correction
// above -40, and 10 dB per reference-level step.
float channelLevel(int channel);

// level[i] for every channel of the plan.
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
