// A connection profile: 187 bytes in the profile files.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kProfileRecordSize = 187;

struct ProfileRecord {
    char name[60];
    char apn[30];  // the network SSID of a WiFi profile
    char userName[30];
    char password[65];
    uint8_t gsmBand;
    uint8_t wcdmaBand;
};

void encodeProfile(const ProfileRecord& profile, uint8_t* bytes);  // writes 187 bytes
void decodeProfile(const uint8_t* bytes, ProfileRecord& profile);  // reads 187 bytes
