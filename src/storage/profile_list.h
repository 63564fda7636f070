// The connection profiles of the module chosen at power-on.
#pragma once

#include <cstdint>

int32_t loadProfileList();
// Writers: 1, or -1 on a failed write.
int32_t saveProfileList();
int32_t saveProfileListWithout();
