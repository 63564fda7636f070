// Listing a directory for the PC. Each command builds its reply in the reply buffer and
// returns non-zero when that reply is to be sent.
#pragma once

#include <cstdint>

int32_t listDirectoryCommand();  // 162
int32_t continueListing();       // 163 after 162
