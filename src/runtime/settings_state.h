// The settings pages' own fields and the on-screen text entry.
#pragma once

#include <cstdint>

#include "runtime/text_entry_state.h"

inline constexpr int kAccessCodeSize = 8;

struct SettingsPagesState {
    TextEntry entry;

    // Connections: the delete question, a record being added and the server page's steps.
    uint8_t deleteQuestion;  // 0 none, 2 the delete question is shown
    uint8_t newRecord;       // 1 while a profile or server being added is edited
    uint8_t serverStep;      // 0 the server ID is typed, 1 the address
    char editServerName[16];
    char editAddressText[16];
    char editHostName[64];
    uint8_t editAddress[4];

    // Detector settings: the accepted range of the harmonic being edited, whole MHz.
    int32_t harmonicMinMhz;
    int32_t harmonicMaxMhz;

    // Calibration: the access-code question and the code it expects.
    uint8_t passwordState;  // 0 no question, 1 the question is open, 2 the manual page is open
    char accessCode[kAccessCodeSize];
};
