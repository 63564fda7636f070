// The channel plan of the selected TV standard: "serv/NTSC", "serv/PAL_BG", "serv/PAL_DK".
#pragma once

#include <cstdint>

// Channel plan of tvStandard; 1, or 0 when the file cannot be opened or read.
int32_t loadChannelPlan();
