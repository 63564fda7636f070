// Paths a PC names in a request, kept inside the instrument's file store.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/link_refusal.h"

// The path in a request payload, relative to the working directory with "/" or "\" between
// its parts. False, with the request to be treated as naming a file that cannot be opened,
// when the payload holds no terminating zero, the path is absolute, has a ".." part, leads
// (through symbolic links) out of the working directory, or is its lock file.
bool storePath(const uint8_t* payload, int32_t length, std::string& path);
// The same check, saying why a path is refused: LinkRefusal::None when it is not.
LinkRefusal checkStorePath(const uint8_t* payload, int32_t length, std::string& path);
