// Reading, writing and repairing "serv/settings".
#pragma once

#include <cstdint>

inline constexpr const char* kSettingsPath = "serv/settings";

// Up to 200 bytes replace the start of the record; 1 on success, 0 when unreadable.
int32_t readSettings();
// 1 on success, 0 on failure (the old file then stays whole).
int32_t writeSettings();
