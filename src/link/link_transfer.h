// The PC link's commands. Each builds its reply in the reply buffer (replyLength bytes) and
// returns non-zero when that reply is to be sent.
#pragma once

#include <cstdint>

#include "link/link_device_commands.h"
#include "link/link_file_commands.h"
#include "link/link_file_write.h"
#include "link/link_listing.h"
#include "link/link_trace_read.h"

// The transfer kinds of transferOpen.
enum : uint8_t { TransferNone = 0, TransferRead = 1, TransferWrite = 2 };
