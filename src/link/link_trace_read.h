// Reading a trace bitmap in blocks for the PC. Each command builds its reply in the reply
// buffer and returns non-zero when that reply is to be sent.
#pragma once

#include <cstdint>

int32_t startTraceRead();     // 164
int32_t continueTraceRead();  // 163 after 164
