// Readers and writers of the list files in "serv/".
#pragma once

#include <cstdint>

// Channel plan of tvStandard; 1, or 0 when the file cannot be opened or read.
int32_t loadChannelPlan();
// "serv/list_servers" then "serv/list_domain_name"; 1 when both could be read.
int32_t loadServerList();
// Writers: 1, or -1 on a failed write. A non-null addName appends that server.
int32_t saveServerList(const char* addName, const uint8_t* addAddress, const char* addHostName);
int32_t saveServerListWithout();
int32_t loadProfileList();
int32_t saveProfileList();
int32_t saveProfileListWithout();
int32_t loadTargetList();
int32_t saveTargetList();
int32_t loadCommentList();
int32_t saveCommentList();
// "serv/logo.bmp" into the start-up image; 1, or 0.
int32_t loadStartupImage();

// Lists `path` + `pattern` (a "*.ext" or "*" wildcard) into dirList/dirCount.
// 1 when files were listed, 0 when the folder holds subdirectories (only those are listed).
int32_t listDirectory(const char* path, const char* pattern);
// The base names of "map/*.inf" into the map names.
void loadMapNames();
