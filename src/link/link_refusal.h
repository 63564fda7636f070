// Noting why the request being served goes without its reply, for whoever watches the link.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/link_refusal.h"

// Notes why the request being served goes without its reply (or what failed while it was
// served) for the log; returns 0, the result of a command that sends nothing.
int32_t refuse(LinkRefusal why, int32_t error = 0);
// The path named by the payload of the request being served (storePath); false, with the
// reason noted, when it is refused.
bool requestPath(std::string& path);
