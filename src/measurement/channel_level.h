// The level of one channel from the receiver's raw power: the scanner's formula, which the
// PC link's single-channel measurement uses as well.
#pragma once

// Level in dBmV of channel i from its raw power: -90 for no signal, else
// 10*log10(raw) + levelOffsetDb, the channel's correction above -40, and 10 dB per
// reference-level step.
float channelLevel(int channel);
