// The work orders ("targets"), the "_demo" file while the instrument runs its demonstration.
#pragma once

#include <cstdint>

int32_t loadTargetList();
// Writers: 1, or -1 on a failed write.
int32_t saveTargetList();
