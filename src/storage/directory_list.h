// The shared directory listing and the list of installed maps.
#pragma once

#include <cstdint>

// Lists `path` + `pattern` (a "*.ext" or "*" wildcard) into dirList/dirCount.
// 1 when files were listed, 0 when the folder holds subdirectories (only those are listed).
int32_t listDirectory(const char* path, const char* pattern);
// The base names of "map/*.inf" into the map names.
void loadMapNames();
