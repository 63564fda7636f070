/*
 * Converts a leak between the in-memory struct and its 152-byte form, field by field at fixed
 * offsets. Both directions use the same offset constants, and the compile-time checks tie those
 * constants to the sizes of the struct's members. Reserved areas are carried along unchanged, so
 * decoding a record and encoding it again gives back the same bytes.
 */
#include "runtime/leak_record.h"

#include <cstring>

#include "runtime/byte_order.h"

namespace {

constexpr size_t kLeakId = 0;
constexpr size_t kReserved4 = 4;
constexpr size_t kX = 20;
constexpr size_t kY = 24;
constexpr size_t kReserved28 = 28;
constexpr size_t kStatus = 40;
// The one-byte status puts the band frequencies at an odd offset. A struct normally gets padding
// there, so copying the whole struct in one memcpy would not give this layout.
constexpr size_t kBandFreq = 41;
constexpr size_t kBandLevel = 53;
constexpr size_t kBandValid = 59;
constexpr size_t kReserved71 = 71;
constexpr size_t kComment = 132;
constexpr size_t kBandChannel = 133;
constexpr size_t kReserved136 = 136;
constexpr size_t kEnd = 152;

using L = LeakRecord;
// Each check adds a member's size to its offset and expects the next offset: 41 + 3 * 4 = 53 for
// the band frequencies.
static_assert(kReserved4 == kLeakId + sizeof(L::leakId));
static_assert(kX == kReserved4 + sizeof(L::reserved4));
static_assert(kY == kX + sizeof(L::x));
static_assert(kReserved28 == kY + sizeof(L::y));
static_assert(kStatus == kReserved28 + sizeof(L::reserved28));
static_assert(kBandFreq == kStatus + sizeof(L::status));
static_assert(kBandLevel == kBandFreq + sizeof(L::bandFreq));
static_assert(kBandValid == kBandLevel + sizeof(L::bandLevel));
static_assert(kReserved71 == kBandValid + sizeof(L::bandValid));
static_assert(kComment == kReserved71 + sizeof(L::reserved71));
static_assert(kBandChannel == kComment + sizeof(L::comment));
static_assert(kReserved136 == kBandChannel + sizeof(L::bandChannel));
static_assert(kEnd == kReserved136 + sizeof(L::reserved136));
static_assert(kEnd == kLeakRecordSize);

}  // namespace

void encodeLeakRecord(const LeakRecord& r, uint8_t* b) {
    putLe32(b + kLeakId, static_cast<uint32_t>(r.leakId));
    std::memcpy(b + kReserved4, r.reserved4, sizeof r.reserved4);
    putLe32(b + kX, static_cast<uint32_t>(r.x));
    putLe32(b + kY, static_cast<uint32_t>(r.y));
    std::memcpy(b + kReserved28, r.reserved28, sizeof r.reserved28);
    b[kStatus] = r.status;
    // The bands are stored as separate arrays, not as three groups. Band 2 has its frequency at 41
    // + 8 = 49, level at 57, valid word at 67 and channel at 135.
    for (int i = 0; i < 3; ++i) {
        putLe32(b + kBandFreq + 4 * i, static_cast<uint32_t>(r.bandFreq[i]));
        putLe16(b + kBandLevel + 2 * i, static_cast<uint16_t>(r.bandLevel[i]));
        putLe32(b + kBandValid + 4 * i, static_cast<uint32_t>(r.bandValid[i]));
        b[kBandChannel + i] = r.bandChannel[i];
    }
    std::memcpy(b + kReserved71, r.reserved71, sizeof r.reserved71);
    b[kComment] = r.comment;
    std::memcpy(b + kReserved136, r.reserved136, sizeof r.reserved136);
}

// Values are taken as they come, without range checks; the caller must supply 152 readable bytes.
void decodeLeakRecord(const uint8_t* b, LeakRecord& r) {
    r.leakId = static_cast<int32_t>(getLe32(b + kLeakId));
    std::memcpy(r.reserved4, b + kReserved4, sizeof r.reserved4);
    r.x = static_cast<int32_t>(getLe32(b + kX));
    r.y = static_cast<int32_t>(getLe32(b + kY));
    std::memcpy(r.reserved28, b + kReserved28, sizeof r.reserved28);
    r.status = b[kStatus];
    for (int i = 0; i < 3; ++i) {
        r.bandFreq[i] = static_cast<int32_t>(getLe32(b + kBandFreq + 4 * i));
        r.bandLevel[i] = static_cast<int16_t>(getLe16(b + kBandLevel + 2 * i));
        r.bandValid[i] = static_cast<int32_t>(getLe32(b + kBandValid + 4 * i));
        r.bandChannel[i] = b[kBandChannel + i];
    }
    std::memcpy(r.reserved71, b + kReserved71, sizeof r.reserved71);
    r.comment = b[kComment];
    std::memcpy(r.reserved136, b + kReserved136, sizeof r.reserved136);
}
