// Serving one request of the connection.
#pragma once

#include <cstdint>

#include "link/link_log.h"
#include "link/link_protocol.h"

// Serves one whole request; its reply, if any, is handed to the connection. A log sink, if
// set, hears of the request, and then of its reply or of why it has none.
void serveRequest(LinkCommand command);
// The command switch for 162..173 but 172: linkState takes the command (163 leaves it),
// the command runs and the frame is presented. Non-zero when the reply buffer is to be sent.
int32_t serveCommand(LinkCommand command);
// Sends `length` bytes; what the connection does not take now waits for the next poll.
// False when the connection failed: the caller then ends serving.
bool queueReply(const uint8_t* data, int32_t length);
// Ends serving the connection (goodbye, or the PC gone): polling for the next one resumes.
void endServing(LinkEnd why);
