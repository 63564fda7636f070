// The settings pages' own fields and the on-screen text entry.
#pragma once

#include <cstdint>

struct SettingsPagesState {
    uint8_t reserved;  // placeholder until the first field arrives
};
