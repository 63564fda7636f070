/*
 * Converts a connection profile to and from its packed 187-byte form: four fixed-width texts
 * followed by two band bytes. Both functions share the offsets, which are checked against the
 * member sizes when the code is built.
 */
#include "runtime/profile_record.h"

#include <cstring>

namespace {

constexpr size_t kName = 0;
constexpr size_t kApn = 60;
constexpr size_t kUserName = 90;
constexpr size_t kPassword = 120;
constexpr size_t kGsmBand = 185;
constexpr size_t kWcdmaBand = 186;
constexpr size_t kEnd = 187;

static_assert(kApn == kName + sizeof(ProfileRecord::name));
static_assert(kUserName == kApn + sizeof(ProfileRecord::apn));
static_assert(kPassword == kUserName + sizeof(ProfileRecord::userName));
static_assert(kGsmBand == kPassword + sizeof(ProfileRecord::password));
static_assert(kWcdmaBand == kGsmBand + sizeof(ProfileRecord::gsmBand));
static_assert(kEnd == kWcdmaBand + sizeof(ProfileRecord::wcdmaBand));
static_assert(kEnd == kProfileRecordSize);

}  // namespace

// Texts are copied at full width, including whatever follows their terminating zero.
void encodeProfile(const ProfileRecord& p, uint8_t* b) {
    std::memcpy(b + kName, p.name, sizeof p.name);
    std::memcpy(b + kApn, p.apn, sizeof p.apn);
    std::memcpy(b + kUserName, p.userName, sizeof p.userName);
    std::memcpy(b + kPassword, p.password, sizeof p.password);
    b[kGsmBand] = p.gsmBand;
    b[kWcdmaBand] = p.wcdmaBand;
}

// No terminator is added: a name that fills all 60 bytes arrives without a zero at its end.
void decodeProfile(const uint8_t* b, ProfileRecord& p) {
    std::memcpy(p.name, b + kName, sizeof p.name);
    std::memcpy(p.apn, b + kApn, sizeof p.apn);
    std::memcpy(p.userName, b + kUserName, sizeof p.userName);
    std::memcpy(p.password, b + kPassword, sizeof p.password);
    p.gsmBand = b[kGsmBand];
    p.wcdmaBand = b[kWcdmaBand];
}
