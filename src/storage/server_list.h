// The hub servers: "serv/list_servers" (names and addresses) and "serv/list_domain_name"
// (host names, same order).
#pragma once

#include <cstdint>

// Both files; 1 when both could be read.
int32_t loadServerList();
// Writers: 1, or -1 on a failed write. A non-null addName appends that server.
int32_t saveServerList(const char* addName, const uint8_t* addAddress, const char* addHostName);
int32_t saveServerListWithout();
