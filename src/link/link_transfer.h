// The PC link's commands. Each builds its reply in the reply buffer (replyLength bytes) and
// returns non-zero when that reply is to be sent.
#pragma once

#include <cstdint>
#include <string>

#include "link/link_protocol.h"
#include "runtime/link_refusal.h"

// The transfer kinds of transferOpen.
enum : uint8_t { TransferNone = 0, TransferRead = 1, TransferWrite = 2 };

int32_t listDirectoryCommand();      // 162
int32_t continueListing();           // 163 after 162
int32_t startTraceRead();            // 164
int32_t continueTraceRead();         // 163 after 164
int32_t deleteFileCommand();         // 165
int32_t makeDirectoryCommand();      // 166
int32_t startFileWrite();            // 167
int32_t continueFileWrite();         // 163 after 167
int32_t readSmallFileCommand();      // 169
int32_t reloadCommand();             // 170
int32_t setReferenceLevelCommand();  // 173

// Closes the open transfer file: a read simply ends, a write that never received its last
// block is dropped and leaves the file it was to replace as it was.
void closeTransfer();

// Notes why the request being served goes without its reply (or what failed while it was
// served) for the log; returns 0, the result of a command that sends nothing.
int32_t refuse(LinkRefusal why, int32_t error = 0);
// The path named by the payload of the request being served (storePath); false, with the
// reason noted, when it is refused.
bool requestPath(std::string& path);

// The 24-bit byte sum of the last payload, high byte first, after `command`: the reply of
// make-directory and of the write blocks.
void replyWithSum(LinkCommand command);
