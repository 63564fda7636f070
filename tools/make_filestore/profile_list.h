// The connection profiles "serv/list_profile_v3_1_1" (GSM) and
// "serv/list_profile_WiFi_v3_1_1" from data/profiles.txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/profile_record.h"

struct ProfileLists {
    std::vector<ProfileRecord> gsm;
    std::vector<ProfileRecord> wifi;
};

// "[GSM]" sections (name, apn, userName, password, gsmBand, wcdmaBand) and "[WiFi]" sections
// (name, ssid, password).
bool readProfiles(const std::string& path, ProfileLists& lists);
// int32 count, then one 187-byte record per profile.
std::vector<uint8_t> encodeProfileList(const std::vector<ProfileRecord>& profiles);
