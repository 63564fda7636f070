// Byte images of the detector result and the track-log entry. Every offset is named so the
// layout can be read against the entry's table at a glance.
#include "runtime/detector_result.h"

#include "runtime/byte_order.h"

namespace {

// The three states take one byte each, the levels two and the delays four, so the blocks start at
// 0, 3 and 9 and end at 21 without padding.
constexpr size_t kOffState = 0;
constexpr size_t kOffLevel = 3;
constexpr size_t kOffDelay = 9;
static_assert(kOffDelay + 3 * 4 == kDetectorResultBytes);

constexpr size_t kOffX = 21;
constexpr size_t kOffY = 25;
constexpr size_t kOffLatitude = 29;
constexpr size_t kOffLongitude = 33;
constexpr size_t kOffYear = 37;
constexpr size_t kOffMonth = 39;
constexpr size_t kOffDay = 40;
constexpr size_t kOffHour = 41;
constexpr size_t kOffMinute = 42;
constexpr size_t kOffSecond = 43;
constexpr size_t kOffLte = 44;
// The entry's own fields begin where the result ends; these checks break the build if an offset
// and a stored size drift apart.
static_assert(kOffX == kDetectorResultBytes);
static_assert(kOffLte + 1 == kTrackEntryBytes);

}  // namespace

DetectorResult clearedDetectorResult() {
    DetectorResult r{};
    // The braces have already zeroed states and delays; the levels need -90 because 0 is itself a
    // valid level.
    for (int b = 0; b < 3; ++b) r.levelDb[b] = -90;
    return r;
}

void encodeDetectorResult(const DetectorResult& r, uint8_t out[kDetectorResultBytes]) {
    for (int b = 0; b < 3; ++b) {
        out[kOffState + b] = r.bandState[b];
        // Band 2 has its level at 3 + 4 = 7 and its delay at 9 + 8 = 17. The cast keeps the bits,
        // so -90 is stored as A6 FF.
        putLe16(out + kOffLevel + 2 * b, static_cast<uint16_t>(r.levelDb[b]));
        putLe32(out + kOffDelay + 4 * b, static_cast<uint32_t>(r.delayNs[b]));
    }
}

DetectorResult decodeDetectorResult(const uint8_t in[kDetectorResultBytes]) {
    DetectorResult r{};
    for (int b = 0; b < 3; ++b) {
        r.bandState[b] = in[kOffState + b];
        // Going back through int16_t restores the sign: 0xFFA6 becomes -90 and not 65446.
        r.levelDb[b] = static_cast<int16_t>(getLe16(in + kOffLevel + 2 * b));
        r.delayNs[b] = static_cast<int32_t>(getLe32(in + kOffDelay + 4 * b));
    }
    return r;
}

void encodeTrackEntry(const TrackEntry& e, uint8_t out[kTrackEntryBytes]) {
    // Fills bytes 0 to 20; the offsets below count from the same start of the buffer.
    encodeDetectorResult(e.result, out);
    putLe32(out + kOffX, static_cast<uint32_t>(e.x));
    putLe32(out + kOffY, static_cast<uint32_t>(e.y));
    putLe32(out + kOffLatitude, static_cast<uint32_t>(e.latitude));
    putLe32(out + kOffLongitude, static_cast<uint32_t>(e.longitude));
    putLe16(out + kOffYear, e.clock.year);
    out[kOffMonth] = e.clock.month;
    out[kOffDay] = e.clock.day;
    out[kOffHour] = e.clock.hour;
    out[kOffMinute] = e.clock.minute;
    out[kOffSecond] = e.clock.second;
    // The LTE level closes the entry as byte 44, so the writes together cover all 45 bytes and the
    // buffer needs no clearing first.
    out[kOffLte] = e.clock.lteLevel;
}

TrackEntry decodeTrackEntry(const uint8_t in[kTrackEntryBytes]) {
    TrackEntry e{};
    e.result = decodeDetectorResult(in);
    e.x = static_cast<int32_t>(getLe32(in + kOffX));
    e.y = static_cast<int32_t>(getLe32(in + kOffY));
    e.latitude = static_cast<int32_t>(getLe32(in + kOffLatitude));
    e.longitude = static_cast<int32_t>(getLe32(in + kOffLongitude));
    e.clock.year = getLe16(in + kOffYear);
    e.clock.month = in[kOffMonth];
    e.clock.day = in[kOffDay];
    e.clock.hour = in[kOffHour];
    e.clock.minute = in[kOffMinute];
    e.clock.second = in[kOffSecond];
    e.clock.lteLevel = in[kOffLte];
    return e;
}
