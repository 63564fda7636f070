// Writing a file from the PC in blocks. Each command builds its reply in the reply buffer
// and returns non-zero when that reply is to be sent.
#pragma once

#include <cstdint>

#include "link/link_protocol.h"

int32_t startFileWrite();     // 167
int32_t continueFileWrite();  // 163 after 167

// Closes the open transfer file: a read simply ends, a write that never received its last
// block is dropped and leaves the file it was to replace as it was.
void closeTransfer();

// The 24-bit byte sum of the last payload, high byte first, after `command`: the reply of
// make-directory and of the write blocks.
void replyWithSum(LinkCommand command);
