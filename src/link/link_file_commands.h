// The single-request file commands: delete, make directory and the small-file read. Each
// builds its reply in the reply buffer and returns non-zero when that reply is to be sent.
#pragma once

#include <cstdint>

int32_t deleteFileCommand();     // 165
int32_t makeDirectoryCommand();  // 166
int32_t readSmallFileCommand();  // 169
